#include "items/EncodeText.h"

namespace {

// The ranges of UTF-16 code units the card's font has glyphs for, and the
// amount each is shifted by: together they number the font's glyphs
// contiguously from 0 to 0x6415.
struct GlyphRange
{
    char16_t First;
    char16_t Last;
    int Shift;
};
constexpr GlyphRange kGlyphRanges[] = {
    {0x0000, 0x00FF, 0},       {0x2000, 0x266F, -0x1F00}, {0x3000, 0x33FF, -0x2890},
    {0x4E00, 0x9FA5, -0x4290}, {0xF900, 0xFFFF, 0x6416},
};

const GlyphRange* RangeOf(char16_t c)
{
    for (const GlyphRange& range : kGlyphRanges) {
        if (c >= range.First && c <= range.Last)
            return &range;
    }
    return nullptr;
}

} // namespace

uint16_t FontCode(char16_t c)
{
    // Anything outside the font's ranges is shifted by 0x80 the way the
    // card's font table expects, landing on unrelated glyphs.
    const GlyphRange* range = RangeOf(c);
    return static_cast<uint16_t>(c + (range ? range->Shift : 0x80));
}

bool FontHasGlyph(char16_t c)
{
    return c >= 0x20 && RangeOf(c) != nullptr;
}

int EncodeText(const QString& text, uint8_t* out, int capacity)
{
    int written = 0;
    for (const QChar ch : text) {
        const char16_t unit = ch.unicode();
        if (unit == 0 || written + 2 > capacity)
            break;
        const uint16_t code = FontCode(unit);
        out[written] = code & 0xFF;
        out[written + 1] = code >> 8;
        written += 2;
    }
    return written;
}
