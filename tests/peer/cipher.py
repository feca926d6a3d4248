"""The packet cipher seen from the server's side.

Two keystreams per connection direction (AES-128 counter mode with a little-endian counter, or the
linear-congruential generator stream), the receive XOR table, the key exchange (the server holds
the private key and recovers the client's secret from its answer), the rekey for the game server
and the key material of a server move.

`CipherState` mirrors the client's cipher flags exactly, seen from the server: what the client
enciphers (its send direction) the peer deciphers with `client_stream()`, what the peer sends is
enciphered the way the client will decipher it (`encipher_to_client`).
"""

import hashlib
import hmac
import struct

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

MASK31 = 0x7FFFFFFF


def aes_encrypt_block(key, block):
    enc = Cipher(algorithms.AES(bytes(key)), modes.ECB()).encryptor()
    return enc.update(bytes(block)) + enc.finalize()


def increment_counter(counter):
    """128-bit little-endian increment, wrapping to zero."""
    value = (int.from_bytes(bytes(counter), "little") + 1) % (1 << 128)
    return value.to_bytes(16, "little")


def lcg_step(state):
    return (state * 214013 + 2531011) & MASK31


class Keystream:
    """A continuous keystream over every payload of one direction; the position carries over."""

    def __init__(self):
        self.block = bytes(16)
        self.position = 0

    def next_block(self):
        raise NotImplementedError

    def apply(self, data):
        out = bytearray(data)
        i = 0
        n = len(out)
        while i < n:
            if self.position == 0:
                self.block = self.next_block()
            take = min(16 - self.position, n - i)
            for k in range(take):
                out[i + k] ^= self.block[self.position + k]
            i += take
            self.position = (self.position + take) % 16
        return bytes(out)


class AesStream(Keystream):
    def __init__(self, key=bytes(16), counter=bytes(16)):
        super().__init__()
        self.key = bytes(key)
        self.counter = bytes(counter)
        self._encryptor = Cipher(algorithms.AES(self.key), modes.ECB()).encryptor()

    def next_block(self):
        block = self._encryptor.update(self.counter)
        self.counter = increment_counter(self.counter)
        return block


class GeneratorStream(Keystream):
    def __init__(self, seed32):
        super().__init__()
        self.states = list(struct.unpack("<8I", bytes(seed32)))
        # Set-up produces one block that is never applied: position 0 always draws a fresh one.
        self.block = self.next_block()
        self.position = 0

    def next_block(self):
        self.states = [lcg_step(s) for s in self.states]
        words = [0, 0, 0, 0]
        for k in range(4):
            first, second = self.states[2 * k], self.states[2 * k + 1]
            words[3 - k] = (((second // 65535) << 16) | (first // 65535)) & 0xFFFFFFFF
        return struct.pack("<4I", *words)


def xor_table(seed):
    """4096 bytes: SHA-256 of the seed, then each digest of the previous digest's second half."""
    table = bytearray(hashlib.sha256(bytes(seed)).digest())
    for k in range(1, 128):
        table += hashlib.sha256(bytes(table[32 * k - 16:32 * k])).digest()
    return bytes(table)


def apply_table(table, payload):
    n = len(payload)
    if 2 * n > len(table):
        raise ValueError("payload of %d bytes is too long for the XOR table" % n)
    return bytes(b ^ table[n + i] for i, b in enumerate(payload))


def material_from_secret(secret, modulus_bytes):
    return hmac.new(bytes(secret), bytes(modulus_bytes), hashlib.sha256).digest()


class KeyPair:
    """An RSA key of 1024 bits; the offer carries the public exponent and the modulus little-endian."""

    def __init__(self, bits=1024):
        from cryptography.hazmat.primitives.asymmetric import rsa
        key = rsa.generate_private_key(public_exponent=65537, key_size=bits)
        numbers = key.private_numbers()
        self.n = numbers.public_numbers.n
        self.e = numbers.public_numbers.e
        self.d = numbers.d

    def exponent_bytes(self):
        return _le_bytes(self.e)

    def modulus_bytes(self):
        return _le_bytes(self.n)

    def recover_secret(self, answer_le):
        value = int.from_bytes(bytes(answer_le), "little")
        return pow(value, self.d, self.n).to_bytes(128, "little")


def _le_bytes(value):
    return value.to_bytes(max(1, (value.bit_length() + 7) // 8), "little")


def answer_length(value):
    """Length field of the client's answer: 4 x the number of 32-bit words of the result."""
    return 4 * ((value.bit_length() + 31) // 32)


class CipherState:
    """The client's cipher flags and streams, driven by what the server sends and receives."""

    def __init__(self):
        self.kind = 0
        self.send_enabled = False       # client enciphers what it sends
        self.receive_enabled = False    # client deciphers what it receives with the stream
        self.table_mode = False
        self.receive_mode = 0
        self.table = bytes(4096)
        self.saved = bytearray(32)
        # Streams named by the client's direction: "send" is client -> server.
        self.aes_send = AesStream()
        self.aes_recv = AesStream()
        self.gen_send = GeneratorStream(bytes(32))
        self.gen_recv = GeneratorStream(bytes(32))

    # --- streams ---------------------------------------------------------------------------

    def _send_stream(self):
        return self.gen_send if self.kind != 0 else self.aes_send

    def _recv_stream(self):
        return self.gen_recv if self.kind != 0 else self.aes_recv

    def decipher_from_client(self, payload):
        if not self.send_enabled:
            return bytes(payload)
        return self._send_stream().apply(payload)

    def encipher_to_client(self, payload):
        if self.table_mode:
            if self.receive_mode == 2:
                return apply_table(self.table, payload)
            return bytes(payload)
        if self.receive_enabled:
            return self._recv_stream().apply(payload)
        return bytes(payload)

    # --- flag operations, as the client performs them ----------------------------------------

    def enable(self):
        self.send_enabled = True
        self.receive_enabled = True

    def disable(self):
        self.send_enabled = False
        self.receive_enabled = False
        self.table_mode = False

    def close(self):
        """The client's close (not for a server move): restore the receive mode, disable."""
        self.restore_receive_mode()
        self.disable()

    def set_xor_table(self, mode, seed):
        self.table = xor_table(seed)
        self.receive_mode = mode
        if mode == 0:
            self.receive_enabled = False

    def switch_receive_mode(self):
        m = self.receive_mode
        if m in (0, 1):
            self.receive_enabled = False
        elif m == 3:
            pass
        else:
            self.table_mode = True
        return m

    def restore_receive_mode(self):
        self.table_mode = False
        self.receive_enabled = self.receive_mode != 0
        return self.receive_enabled

    # --- keys ------------------------------------------------------------------------------

    def key_exchange(self, kind, secret, modulus_bytes):
        """Keys from the client's secret, as the client derives them after the key offer."""
        self.kind = kind
        material = material_from_secret(secret, modulus_bytes)
        if kind == 0:
            self.aes_send = AesStream(material[0:16], material[16:32])
            self.aes_recv = AesStream(material[0:16], material[16:32])
            self.saved[0:16] = material[16:32]
        else:
            self.saved[:] = material[16:32] + material[0:16]
            self.gen_send = GeneratorStream(material)
            self.gen_recv = GeneratorStream(material)
        return material

    def rekey(self):
        digest = hashlib.sha256(bytes(self.saved[0:16])).digest()
        if self.kind == 0:
            self.aes_send = AesStream(self.aes_send.key, digest[0:16])
            self.aes_recv = AesStream(self.aes_recv.key, digest[0:16])
        else:
            seed = bytes(self.saved[16:32]) + digest[0:16]
            self.gen_send = GeneratorStream(seed)
            self.gen_recv = GeneratorStream(seed)
        self.saved = bytearray(32)

    def install_key(self, material):
        material = bytes(material)
        self.aes_send = AesStream(material[0:16], material[16:32])
        self.aes_recv = AesStream(material[0:16], material[16:32])
        self.enable()
