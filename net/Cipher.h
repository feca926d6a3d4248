#pragma once

#include <cstdint>

// The packet cipher: per direction a keyed stream (AES-128 in counter mode, or the generator
// stream), and for the receive direction the game server's 4096-byte XOR table or plain text. The
// keys come from the key exchange with the login server; nothing is stored in the program.
//
// Threads: the receive side is used on the main thread only. The send side (CipherEncrypt) may also
// run on the loading screen's thread; it is serialised with every operation that changes the send
// state by one lock.

// Encipher outgoing payload bytes in place (nothing while sending is disabled).
void CipherEncrypt(uint8_t* bytes, int32_t length);
// Decipher incoming payload bytes in place. False when the payload cannot be deciphered: in table
// mode with receive mode 2 a payload longer than 2048 bytes would index past the table; the bytes
// are left unchanged and the caller treats it as a protocol error.
bool CipherDecrypt(uint8_t* bytes, int32_t length);

bool CipherEnable();
void CipherDisable();
// Builds the receive XOR table from the 16-byte seed and stores the receive mode (0..255); mode 0
// also turns receive deciphering off.
void CipherSetXorTable(uint32_t mode, const uint8_t* seed);
// Applies the stored receive mode: 0, 1 plain; 2 XOR table; 3 unchanged; 4..255 table mode, which
// leaves payloads as they are. Returns the mode.
int32_t CipherSwitchRecvMode();
// Table mode off; receiving deciphers with the stream again unless the receive mode is 0. Returns
// whether receiving is enabled.
bool CipherRestoreRecvMode();

// The client side of the key exchange: stores the stream kind, draws a fresh 128-byte secret,
// derives the key material and the streams of both directions (nothing is enabled), and computes
// the answer secret^exponent mod modulus into answer (128 bytes, zero after answerLength bytes).
// False (nothing changed) for an offer that cannot be used: exponent longer than 64 bytes, modulus
// longer than 128 bytes, or a modulus of zero.
bool CipherKeyExchange(uint32_t streamKind, const uint8_t* exponent, uint32_t exponentLength,
                       const uint8_t* modulus, uint32_t modulusLength, uint8_t* answer,
                       uint32_t* answerLength);
// Derives the game server's streams from the saved material, then clears it.
void CipherRekey();
// New AES keys and counters for both directions from 32 bytes of material; enables both directions.
void CipherInstallKey(const uint8_t* material);
