#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "net/NetMessageBuilder.h"
#include "net/TollanNet.h"
#include "platform/text/TextCodec.h"

// Text helpers shared by the hand-written senders (NetSend*.cpp). None of them reads a caller's
// text past its terminating zero or past the bytes the caller said it holds, and none lets a
// length field wrap or a payload outgrow one frame.

// The longest text a uint8 length that counts the terminator can describe.
inline constexpr size_t NetMaxByteCountedText = 254;

// uint8 n = text length + 1, then the text and its zero. A text longer than 254 bytes is cut on a
// character boundary so that n cannot wrap; a null text is empty.
inline void NetPutMeasuredText8(NetMessageBuilder& b, const char* text)
{
    const char* t = text ? text : "";
    const size_t len = strnlen(t, NetMaxByteCountedText + 1);
    const size_t cut = platform::text::SafePrefixLength(std::string_view(t, len), NetMaxByteCountedText);
    b.U8(static_cast<uint8_t>(cut + 1));
    b.Put(t, static_cast<int32_t>(cut));
    b.Zeros(1);
}

// A text area of width bytes: at most maxText bytes of the text (fewer when its zero comes first),
// then zeros up to width. When `clamped` (the caller asked for more than fits, so its buffer holds
// more than maxText bytes) the text is cut on a character boundary.
inline void NetPutTextArea(NetMessageBuilder& b, const char* text, size_t width, size_t maxText, bool clamped)
{
    if (maxText > width)
        maxText = width;
    size_t cut = 0;
    if (text)
    {
        if (clamped)
        {
            const size_t len = strnlen(text, maxText + 1);
            cut = platform::text::SafePrefixLength(std::string_view(text, len), maxText);
        }
        else
            cut = strnlen(text, maxText);
    }
    b.Put(text, static_cast<int32_t>(cut));
    b.Zeros(static_cast<int32_t>(width - cut));
}

// Hands a finished payload to the send path.
inline void NetSendBuilt(const NetMessageBuilder& b)
{
    TollanNet_Send(b.Data(), b.Size());
}
