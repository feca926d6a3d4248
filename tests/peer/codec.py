"""Field kinds and the layout engine that turns message bodies into dicts and back.

A message layout is a list of fields read in wire order, little-endian, without gaps. The kinds:

    u8 u16 u32 i8 i16 i32 f32 f64   numbers
    char(name, N)               fixed text field of N bytes, zero padded; decoded up to the first zero
    block(name, N)              opaque N bytes; hex text in dicts
    ipv4(name)                  4 address bytes, first octet first; dotted text in dicts
    cstr(name)                  zero-terminated text running to the end of the body
    rest_text(name, maxlen)     text field whose width is whatever the body has left (at most maxlen)
    rest(name)                  every byte left; hex text in dicts
    sized(name, count)          a block whose length is the value of an earlier field
    array(name, count, fields)  `count` records (a field name or a fixed number); each record is a
                                dict of `fields`, or a plain value when `fields` is one kind name

Any field may carry when=callable(values so far) -> bool; when it is false the field is absent from
the wire (and from the dict).
"""

import struct

_NUMBERS = {
    "u8": "<B", "u16": "<H", "u32": "<I", "i8": "<b", "i16": "<h", "i32": "<i", "f32": "<f", "f64": "<d",
}


class Field:
    def __init__(self, name, kind, size=0, count=None, fields=None, when=None):
        self.name = name
        self.kind = kind
        self.size = size
        self.count = count
        self.fields = fields
        self.when = when


def _num(kind):
    def make(name, when=None):
        return Field(name, kind, struct.calcsize(_NUMBERS[kind]), when=when)
    return make


u8 = _num("u8")
u16 = _num("u16")
u32 = _num("u32")
i8 = _num("i8")
i16 = _num("i16")
i32 = _num("i32")
f32 = _num("f32")
f64 = _num("f64")


def char(name, n, when=None):
    return Field(name, "char", n, when=when)


def block(name, n, when=None):
    return Field(name, "block", n, when=when)


def ipv4(name, when=None):
    return Field(name, "ipv4", 4, when=when)


def cstr(name, when=None):
    return Field(name, "cstr", when=when)


def rest_text(name, maxlen, when=None):
    return Field(name, "rest_text", maxlen, when=when)


def rest(name, when=None):
    return Field(name, "rest", when=when)


def sized(name, count, when=None):
    return Field(name, "sized", count=count, when=when)


def array(name, count, fields, when=None):
    return Field(name, "array", count=count, fields=fields, when=when)


class Message:
    """One message: opcode, name, direction ("client" or "server") and its body layout."""

    def __init__(self, opcode, name, direction, fields, note=""):
        self.opcode = opcode
        self.name = name
        self.direction = direction
        self.fields = fields
        self.note = note

    def fixed_size(self):
        """Body size when every field has a fixed width, else None."""
        total = 0
        for f in self.fields:
            if f.when is not None or f.kind in ("cstr", "rest", "rest_text", "sized", "array"):
                return None
            total += f.size
        return total


class DecodeResult:
    def __init__(self, values, short, extra):
        self.values = values    # dict of field values
        self.short = short      # the body ended before the layout did (missing bytes read as zero)
        self.extra = extra      # bytes after the last field


# ---------------------------------------------------------------------------------------------
# Text and bytes in dicts

def text_bytes(value):
    """Text of a dict or script value as the bytes that go on the wire (one byte per character)."""
    if isinstance(value, bytes):
        return value
    if value is None:
        return b""
    return str(value).encode("latin-1")


def bytes_from_hex(value):
    if isinstance(value, (bytes, bytearray)):
        return bytes(value)
    if isinstance(value, list):
        return bytes(value)
    if value is None or value == "" or value == 0:
        return b""
    return bytes.fromhex(str(value).replace(" ", ""))


def _cut_text(raw):
    zero = raw.find(b"\0")
    return (raw if zero < 0 else raw[:zero]).decode("latin-1")


# ---------------------------------------------------------------------------------------------
# Decoding

class _Reader:
    def __init__(self, data):
        self.data = data
        self.pos = 0
        self.short = False

    def left(self):
        return len(self.data) - self.pos

    def take(self, n):
        chunk = self.data[self.pos:self.pos + n]
        self.pos += len(chunk)
        if len(chunk) < n:
            self.short = True
            chunk = chunk + bytes(n - len(chunk))
        return chunk


def _count_of(field, values):
    if isinstance(field.count, int):
        return field.count
    return int(values.get(field.count, 0))


def _decode_fields(reader, fields, values):
    for f in fields:
        if f.when is not None and not f.when(values):
            continue
        values[f.name] = _decode_field(reader, f, values)
    return values


def _decode_field(reader, f, values):
    k = f.kind
    if k in _NUMBERS:
        return struct.unpack(_NUMBERS[k], reader.take(f.size))[0]
    if k == "char":
        return _cut_text(reader.take(f.size))
    if k == "block":
        return reader.take(f.size).hex()
    if k == "ipv4":
        return ".".join(str(b) for b in reader.take(4))
    if k == "cstr":
        raw = reader.data[reader.pos:]
        zero = raw.find(b"\0")
        if zero < 0:
            reader.short = True
            reader.pos = len(reader.data)
            return raw.decode("latin-1")
        reader.pos += zero + 1
        return raw[:zero].decode("latin-1")
    if k == "rest_text":
        n = min(reader.left(), f.size)
        return _cut_text(reader.take(n))
    if k == "rest":
        return reader.take(reader.left()).hex()
    if k == "sized":
        return reader.take(_count_of(f, values)).hex()
    if k == "array":
        n = _count_of(f, values)
        items = []
        for _ in range(n):
            if isinstance(f.fields, str):
                items.append(_decode_field(reader, Field("", f.fields, struct.calcsize(_NUMBERS[f.fields])), values))
            else:
                items.append(_decode_fields(reader, f.fields, {}))
        return items
    raise ValueError("unknown field kind " + k)


def decode_body(message, body):
    reader = _Reader(bytes(body))
    values = _decode_fields(reader, message.fields, {})
    return DecodeResult(values, reader.short, max(0, reader.left()))


# ---------------------------------------------------------------------------------------------
# Encoding

def _encode_fields(fields, values, out, context=None):
    ctx = dict(values)
    for f in fields:
        if f.when is not None and not f.when(ctx):
            continue
        out += _encode_field(f, values.get(f.name), ctx, context)
    return out


def fill_counts(fields, values):
    """Sets each array's (or sized block's) count field from its list when the caller left it out."""
    values = dict(values)
    for f in fields:
        if f.kind in ("array", "sized") and isinstance(f.count, str) and f.count not in values:
            v = values.get(f.name)
            if f.kind == "array":
                values[f.count] = len(v or [])
            else:
                values[f.count] = len(bytes_from_hex(v))
    return values


def _encode_field(f, v, values, context):
    k = f.kind
    if k in _NUMBERS:
        if v is None:
            v = 0
        if k in ("f32", "f64"):
            return struct.pack(_NUMBERS[k], float(v))
        mask = (1 << (8 * f.size)) - 1
        n = int(v)
        if k.startswith("u"):
            n &= mask
        return struct.pack(_NUMBERS[k], n)
    if k == "char":
        raw = text_bytes(v)[:f.size]
        return raw + bytes(f.size - len(raw))
    if k == "block":
        raw = bytes_from_hex(v)[:f.size]
        return raw + bytes(f.size - len(raw))
    if k == "ipv4":
        text = str(v or "0.0.0.0")
        if context and text == "$addr":
            text = context.get("address", text)
        return bytes(int(p) & 0xFF for p in text.split("."))
    if k == "cstr":
        return text_bytes(v) + b"\0"
    if k == "rest_text":
        return text_bytes(v)[:f.size]  # the width is the caller's: pad the text to it
    if k == "rest":
        return bytes_from_hex(v)
    if k == "sized":
        n = _count_of(f, values)
        raw = bytes_from_hex(v)[:n]
        return raw + bytes(n - len(raw))
    if k == "array":
        items = list(v or [])
        n = _count_of(f, values)
        out = bytearray()
        for idx in range(n):
            item = items[idx] if idx < len(items) else ({} if not isinstance(f.fields, str) else 0)
            if isinstance(f.fields, str):
                out += _encode_field(Field("", f.fields, struct.calcsize(_NUMBERS[f.fields])), item, values, context)
            else:
                out += _encode_fields(f.fields, fill_counts(f.fields, item), bytearray(), context)
        return bytes(out)
    raise ValueError("unknown field kind " + k)


def encode_body(message, values, context=None):
    """Body bytes of a message from a dict; missing fields are zero, counts follow the lists."""
    values = fill_counts(message.fields, values or {})
    unknown = set(values) - _names(message.fields)
    if unknown:
        raise ValueError("%s has no field %s" % (message.name, ", ".join(sorted(unknown))))
    return bytes(_encode_fields(message.fields, values, bytearray(), context))


def _names(fields):
    return {f.name for f in fields}


def encode_payload(message, values, context=None):
    return struct.pack("<H", message.opcode) + encode_body(message, values, context)


# ---------------------------------------------------------------------------------------------
# Flattening for the log

def flatten(values, prefix=""):
    """[(key, text)] with arrays as "records.0.id"; numbers in decimal, floats as repr."""
    out = []
    for key, v in values.items():
        name = prefix + key
        if isinstance(v, list):
            out.append((name + ".count", str(len(v))))
            for idx, item in enumerate(v):
                if isinstance(item, dict):
                    out += flatten(item, "%s.%d." % (name, idx))
                else:
                    out.append(("%s.%d" % (name, idx), _text(item)))
        else:
            out.append((name, _text(v)))
    return out


def _text(v):
    if isinstance(v, float):
        return repr(v)
    return str(v)


def escape(text):
    """Text for the log: backslash, control and non-ASCII characters as \\xNN."""
    out = []
    for ch in str(text):
        code = ord(ch)
        if ch == "\\" or code < 0x20 or code > 0x7E:
            out.append("\\x%02x" % (code & 0xFF))
        else:
            out.append(ch)
    return "".join(out)
