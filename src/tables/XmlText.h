#pragma once

// The characters of XML text in UTF-8: which bytes are text XML allows, and the characters
// entity and character references stand for. Widget-free.

#include <QByteArray>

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

} // namespace vantrel
