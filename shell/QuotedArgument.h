#pragma once

#include <cstddef>

// The first double-quoted string of source: the text after the first double quote up to the
// next double quote that is not doubled ("" inside stands for one "); an unterminated string runs
// to the end of source. It is copied into destination (at most destinationSize - 1 bytes, never
// ending inside a double-byte character, terminated). Without any double quote the destination
// is left untouched. Returns the position just after the closing quote (the end of source for an
// unterminated string, source itself when there was no quote).
const char* ParseQuotedArgument(char* destination, size_t destinationSize, const char* source);

template <size_t N> const char* ParseQuotedArgument(char (&destination)[N], const char* source)
{
    return ParseQuotedArgument(destination, N, source);
}
