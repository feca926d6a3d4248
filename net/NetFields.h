#pragma once

// Machinery behind the message tables (ClientMessages.inc, ServerMessages.inc, ReceiverSlots.inc).
//
// A table row lists a message's fields in wire order as a comma-separated list of field kinds:
//
//     u8(name) u16(name) u32(name)     unsigned integers (little-endian on the wire)
//     i8(name) i16(name) i32(name)     signed integers
//     f32(name)                        IEEE single
//     text(name, N)                    char[N]: fixed text field of exactly N bytes, zero-padded
//     ztext(name, N)                   client only: char[N] that always holds its terminator: at most
//                                      N - 1 bytes of text, cut on a character boundary, then zeros
//     bytes(name, N)                   bytes[N]: opaque block of N bytes
//     sz(name)                         client only, last field: zero-terminated text, sent with its zero
//     records8(count, name, size, cap) a uint8 count, then count records of size bytes. Senders take
//                                      (uint8_t count, const uint8_t* name) and send count x size
//                                      bytes (cap is not used). Unpackers read them into a zeroed
//                                      buffer of cap records and pass (uint32_t count, const uint8_t*
//                                      name); a count above cap is cut to cap, the excess is not read
//                                      and one packet error is reported.
//     records16(count, name, size, cap) the same with a uint16 count
//     k(value)                         server only: no bytes read; the constant value is passed to the
//                                      receiver (for two opcodes sharing one receiver operation)
//
// Senders take u8..f32 as the matching fixed-width C++ type, text and sz as `const char*`, bytes as
// `const uint8_t*` (N bytes). Unpackers pass integers widened to 32 bits (uint32_t / int32_t), f32 as
// float, text as `const char*` to a zeroed N+1 byte buffer (always terminated), bytes as
// `const uint8_t*` to a zeroed N byte buffer.
//
// A new field kind needs one line in each of the NET_PARAM_ / NET_PUT_ (client) or NET_GET_ /
// NET_ARG_ (server) groups below. The kind names are not macros; they are pasted onto those prefixes.

#define NET_PARENS ()

// Rescans enough times for up to 256 list elements.
#define NET_EXPAND(...) NET_EXPAND4(NET_EXPAND4(NET_EXPAND4(NET_EXPAND4(__VA_ARGS__))))
#define NET_EXPAND4(...) NET_EXPAND3(NET_EXPAND3(NET_EXPAND3(NET_EXPAND3(__VA_ARGS__))))
#define NET_EXPAND3(...) NET_EXPAND2(NET_EXPAND2(NET_EXPAND2(NET_EXPAND2(__VA_ARGS__))))
#define NET_EXPAND2(...) NET_EXPAND1(NET_EXPAND1(NET_EXPAND1(NET_EXPAND1(__VA_ARGS__))))
#define NET_EXPAND1(...) __VA_ARGS__

// NET_FOR_EACH(m, a, b, c) -> m(a) m(b) m(c)
#define NET_FOR_EACH(macro, ...) __VA_OPT__(NET_EXPAND(NET_FOR_EACH_HELPER(macro, __VA_ARGS__)))
#define NET_FOR_EACH_HELPER(macro, a1, ...)                                                                  \
    macro(a1) __VA_OPT__(NET_FOR_EACH_AGAIN NET_PARENS(macro, __VA_ARGS__))
#define NET_FOR_EACH_AGAIN() NET_FOR_EACH_HELPER

// NET_FOR_EACH_COMMA(m, a, b, c) -> m(a), m(b), m(c)
#define NET_FOR_EACH_COMMA(macro, ...) __VA_OPT__(NET_EXPAND(NET_FOR_EACH_COMMA_HELPER(macro, __VA_ARGS__)))
#define NET_FOR_EACH_COMMA_HELPER(macro, a1, ...)                                                            \
    macro(a1) __VA_OPT__(, NET_FOR_EACH_COMMA_AGAIN NET_PARENS(macro, __VA_ARGS__))
#define NET_FOR_EACH_COMMA_AGAIN() NET_FOR_EACH_COMMA_HELPER

// ---- client fields: sender parameter and the write into the message builder ----
#define NET_PARAM(field) NET_PARAM_##field
#define NET_PARAM_u8(n) uint8_t n
#define NET_PARAM_u16(n) uint16_t n
#define NET_PARAM_u32(n) uint32_t n
#define NET_PARAM_i8(n) int8_t n
#define NET_PARAM_i16(n) int16_t n
#define NET_PARAM_i32(n) int32_t n
#define NET_PARAM_f32(n) float n
#define NET_PARAM_text(n, N) const char* n
#define NET_PARAM_ztext(n, N) const char* n
#define NET_PARAM_bytes(n, N) const uint8_t* n
#define NET_PARAM_sz(n) const char* n
#define NET_PARAM_records8(c, n, size, cap) uint8_t c, const uint8_t *n
#define NET_PARAM_records16(c, n, size, cap) uint16_t c, const uint8_t *n

#define NET_PUT(field) NET_PUT_##field;
#define NET_PUT_u8(n) netBuilder_.U8(n)
#define NET_PUT_u16(n) netBuilder_.U16(n)
#define NET_PUT_u32(n) netBuilder_.U32(n)
#define NET_PUT_i8(n) netBuilder_.U8(static_cast<uint8_t>(n))
#define NET_PUT_i16(n) netBuilder_.U16(static_cast<uint16_t>(n))
#define NET_PUT_i32(n) netBuilder_.U32(static_cast<uint32_t>(n))
#define NET_PUT_f32(n) netBuilder_.F32(n)
#define NET_PUT_text(n, N) netBuilder_.Text(n, N)
#define NET_PUT_ztext(n, N) netBuilder_.TextField(n, N)
#define NET_PUT_bytes(n, N) netBuilder_.Bytes(n, N)
#define NET_PUT_sz(n) netBuilder_.ZeroTerminated(n)
#define NET_PUT_records8(c, n, size, cap)                                                                    \
    netBuilder_.U8(c);                                                                                       \
    netBuilder_.Bytes(n, static_cast<int32_t>(c) * (size))
#define NET_PUT_records16(c, n, size, cap)                                                                   \
    netBuilder_.U16(c);                                                                                      \
    netBuilder_.Bytes(n, static_cast<int32_t>(c) * (size))

// ---- server fields: local read from the packet reader and the receiver argument ----
#define NET_GET(field) NET_GET_##field;
#define NET_GET_u8(n) const uint32_t n = netReader_.ReadU8()
#define NET_GET_u16(n) const uint32_t n = netReader_.ReadU16()
#define NET_GET_u32(n) const uint32_t n = netReader_.ReadU32()
#define NET_GET_i8(n) const int32_t n = static_cast<int8_t>(netReader_.ReadU8())
#define NET_GET_i16(n) const int32_t n = static_cast<int16_t>(netReader_.ReadU16())
#define NET_GET_i32(n) const int32_t n = static_cast<int32_t>(netReader_.ReadU32())
#define NET_GET_f32(n) const float n = netReader_.ReadF32()
#define NET_GET_text(n, N)                                                                                   \
    char n[(N) + 1] = {};                                                                                    \
    netReader_.ReadString(n, N)
#define NET_GET_bytes(n, N)                                                                                  \
    uint8_t n[N] = {};                                                                                       \
    netReader_.Read(n, N)
#define NET_GET_k(v) static_assert(true)
#define NET_GET_records8(c, n, size, cap)                                                                    \
    uint32_t c = netReader_.ReadU8();                                                                        \
    uint8_t n[(size) * (cap)] = {};                                                                          \
    netReader_.ReadRecords(n, c, size, cap)
#define NET_GET_records16(c, n, size, cap)                                                                   \
    uint32_t c = netReader_.ReadU16();                                                                       \
    uint8_t n[(size) * (cap)] = {};                                                                          \
    netReader_.ReadRecords(n, c, size, cap)

#define NET_ARG(field) NET_ARG_##field
#define NET_ARG_u8(n) n
#define NET_ARG_u16(n) n
#define NET_ARG_u32(n) n
#define NET_ARG_i8(n) n
#define NET_ARG_i16(n) n
#define NET_ARG_i32(n) n
#define NET_ARG_f32(n) n
#define NET_ARG_text(n, N) n
#define NET_ARG_bytes(n, N) n
#define NET_ARG_k(v) (v)
#define NET_ARG_records8(c, n, size, cap) c, n
#define NET_ARG_records16(c, n, size, cap) c, n
