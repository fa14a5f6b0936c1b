#pragma once

// The characters of XML text in UTF-8: which bytes are text XML allows, and the characters
// entity and character references stand for. Widget-free.

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <optional>
#include <string_view>

namespace vantrel
{

// Whether the bytes are UTF-8 holding only characters XML allows (no control characters but tab
// and line ends, no surrogates).
bool IsXmlText(const char* begin, const char* end);

// The character a reference's body ("amp", "#65", "#x4E2D") stands for, if it is one XML allows.
std::optional<std::uint32_t> ReferencedCharacter(std::string_view body);

// Appends the character in UTF-8.
void AppendUtf8(QByteArray* out, std::uint32_t code);

// Whether raw text (or, with `attribute`, an attribute's value) has anything XML reads otherwise
// than as written: references and line ends (and tabs and line feeds in an attribute).
bool NeedsXmlDecoding(QByteArrayView raw, bool attribute);

// Raw text (or an attribute's value) as XML reads it, into `out`: references replaced, line ends
// made line feeds (in an attribute, tabs and line ends made spaces). False for a reference to no
// character XML allows.
bool DecodeXmlText(QByteArrayView raw, bool attribute, QByteArray* out);

} // namespace vantrel
