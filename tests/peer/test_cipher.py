"""The peer's cipher against outside references: FIPS-197, hashlib, hmac and plain integer arithmetic."""

import hashlib
import hmac
import os
import struct
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import cipher  # noqa: E402


def aes_keystream(key, counter, nbytes):
    """Keystream from the definition: block i is AES(key, counter + i) with a 128-bit little-endian counter."""
    start = int.from_bytes(counter, "little")
    out = b""
    i = 0
    while len(out) < nbytes:
        block = ((start + i) % (1 << 128)).to_bytes(16, "little")
        out += cipher.aes_encrypt_block(key, block)
        i += 1
    return out[:nbytes]


def generator_keystream(seed32, nbytes):
    """Keystream from the definition, skipping the block drawn at set-up."""
    states = list(struct.unpack("<8I", seed32))
    blocks = []
    for _ in range(1 + (nbytes + 15) // 16):
        states = [(214013 * s + 2531011) % 2**31 for s in states]
        # pair (0,1) makes bytes 12..15, pair (6,7) bytes 0..3
        b = b""
        for pair in (3, 2, 1, 0):
            lo, hi = states[2 * pair] // 65535, states[2 * pair + 1] // 65535
            b += struct.pack("<I", hi * 65536 + lo)
        blocks.append(b)
    return b"".join(blocks[1:])[:nbytes]


def xor(a, b):
    return bytes(x ^ y for x, y in zip(a, b))


class AesStreamTest(unittest.TestCase):
    def test_block_cipher_is_fips197(self):
        key = bytes(range(16))
        plain = bytes.fromhex("00112233445566778899aabbccddeeff")
        self.assertEqual(cipher.aes_encrypt_block(key, plain).hex(), "69c4e0d86a7b0430d8cdb78070b4c55a")

    def test_counter_increment(self):
        cases = [
            ("ff" * 16, "00" * 16),
            ("ffffffff" + "00" * 12, "00000000" + "01" + "00" * 11),
            ("00" * 16, "01" + "00" * 15),
            ("ff" * 15 + "00", "00" * 15 + "01"),
        ]
        for before, after in cases:
            self.assertEqual(cipher.increment_counter(bytes.fromhex(before)).hex(), after)

    def test_stream_matches_definition_across_splits(self):
        key = bytes(range(100, 116))
        for counter in (bytes(16), b"\xff" * 4 + bytes(12), b"\xff" * 16, os.urandom(16)):
            data = os.urandom(100)
            expected = xor(data, aes_keystream(key, counter, len(data)))
            for splits in ([100], [5, 20, 75], [16, 16, 68], [1] * 100, [15, 1, 33, 51]):
                stream = cipher.AesStream(key, counter)
                out, pos = b"", 0
                for n in splits:
                    out += stream.apply(data[pos:pos + n])
                    pos += n
                self.assertEqual(out, expected, (counter.hex(), splits))

    def test_five_then_twenty_equals_twentyfive(self):
        a = cipher.AesStream(bytes(16), bytes(16))
        b = cipher.AesStream(bytes(16), bytes(16))
        data = bytes(range(25))
        self.assertEqual(a.apply(data[:5]) + a.apply(data[5:]), b.apply(data))


class GeneratorStreamTest(unittest.TestCase):
    def test_matches_definition(self):
        for seed in (bytes(32), b"\xff" * 32, os.urandom(32)):
            data = os.urandom(70)
            stream = cipher.GeneratorStream(seed)
            out = stream.apply(data[:5]) + stream.apply(data[5:25]) + stream.apply(data[25:])
            self.assertEqual(out, xor(data, generator_keystream(seed, 70)))

    def test_first_bytes_use_second_block(self):
        # All-zero states: set-up steps them to 2531011; the first block applied is one step later.
        s = (214013 * 2531011 + 2531011) % 2**31
        word = (s // 65535) * 65536 + s // 65535
        stream = cipher.GeneratorStream(bytes(32))
        self.assertEqual(stream.apply(bytes(16)), struct.pack("<I", word) * 4)


class XorTableTest(unittest.TestCase):
    def test_table_is_chained_sha256(self):
        seed = bytes(range(16))
        digests = [hashlib.sha256(seed).digest()]
        while len(digests) < 128:
            digests.append(hashlib.sha256(digests[-1][16:]).digest())
        self.assertEqual(cipher.xor_table(seed), b"".join(digests))

    def test_table_offset_is_payload_length(self):
        table = cipher.xor_table(b"\x07" * 16)
        self.assertEqual(cipher.apply_table(table, bytes(10)), table[10:20])
        self.assertEqual(cipher.apply_table(table, bytes(2048)), table[2048:4096])
        with self.assertRaises(ValueError):
            cipher.apply_table(table, bytes(2049))


class KeyExchangeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.kp = cipher.KeyPair()

    def client_answer(self, secret):
        e = int.from_bytes(self.kp.exponent_bytes(), "little")
        n = int.from_bytes(self.kp.modulus_bytes(), "little")
        return pow(int.from_bytes(secret, "little"), e, n)

    def test_secret_recovered_and_material_is_hmac_of_hashed_secret(self):
        secret = bytearray(os.urandom(128))
        secret[127] &= 0x7F
        answer = self.client_answer(bytes(secret)).to_bytes(128, "little")
        recovered = self.kp.recover_secret(answer)
        self.assertEqual(recovered, bytes(secret))
        modulus = self.kp.modulus_bytes()
        self.assertEqual(len(modulus), 128)
        hashed = hashlib.sha256(recovered).digest()
        self.assertEqual(cipher.material_from_secret(recovered, modulus),
                         hmac.new(hashed, modulus, hashlib.sha256).digest())

    def test_answer_length(self):
        self.assertEqual(cipher.answer_length(1 << 991), 124)
        self.assertEqual(cipher.answer_length((1 << 1024) - 1), 128)
        self.assertEqual(cipher.answer_length(1), 4)

    def test_derivation_kind0_and_rekey(self):
        cs = cipher.CipherState()
        secret = bytes(127) + b"\x01"
        material = cs.key_exchange(0, secret, b"\x05" * 128)
        self.assertEqual(cs.aes_send.key, material[:16])
        self.assertEqual(cs.aes_recv.counter, material[16:])
        cs.rekey()
        self.assertEqual(cs.aes_send.counter, hashlib.sha256(material[16:]).digest()[:16])
        self.assertEqual(bytes(cs.saved), bytes(32))
        cs.rekey()  # without a new exchange: from the digest of 16 zero bytes
        self.assertEqual(cs.aes_recv.counter, hashlib.sha256(bytes(16)).digest()[:16])

    def test_derivation_generator_and_rekey(self):
        cs = cipher.CipherState()
        material = cs.key_exchange(1, b"\x09" * 128, b"\x03" * 128)
        self.assertEqual(bytes(cs.saved), material[16:] + material[:16])
        data = os.urandom(40)
        self.assertEqual(cs.gen_send.apply(data), xor(data, generator_keystream(material, 40)))
        cs.rekey()
        seed = material[:16] + hashlib.sha256(material[16:]).digest()[:16]
        self.assertEqual(cs.gen_recv.apply(data), xor(data, generator_keystream(seed, 40)))

    def test_receive_modes(self):
        cases = [  # mode -> (receive enabled, table mode) after the switch
            (0, False, False), (1, False, False), (2, True, True), (3, True, False), (4, True, True), (255, True, True),
        ]
        for mode, enabled, table in cases:
            cs = cipher.CipherState()
            cs.enable()
            cs.set_xor_table(mode, bytes(16))
            if mode == 0:
                self.assertFalse(cs.receive_enabled)
                cs.receive_enabled = True
            cs.switch_receive_mode()
            self.assertEqual((cs.receive_enabled, cs.table_mode), (enabled, table), mode)
            payload = b"abcdefgh"
            sent = cs.encipher_to_client(payload)
            if mode == 2:
                self.assertEqual(sent, xor(payload, cs.table[8:16]))
            elif mode == 3:
                self.assertNotEqual(sent, payload)
            else:
                self.assertEqual(sent, payload)
            cs.restore_receive_mode()
            self.assertFalse(cs.table_mode)
            self.assertEqual(cs.receive_enabled, mode != 0)


if __name__ == "__main__":
    unittest.main()
