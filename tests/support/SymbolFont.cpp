#include "support/SymbolFont.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sxtest
{
namespace
{
using Table = std::vector<uint8_t>;

void u16 (Table& t, int v)
{
    t.push_back (static_cast<uint8_t> ((v >> 8) & 0xff));
    t.push_back (static_cast<uint8_t> (v & 0xff));
}
void u32 (Table& t, uint32_t v)
{
    u16 (t, static_cast<int> (v >> 16));
    u16 (t, static_cast<int> (v & 0xffff));
}

// A simple glyph of closed contours of on-curve points (font units, y up), its coordinates as
// 16-bit deltas.
Table glyph (const std::vector<std::vector<std::pair<int, int>>>& contours)
{
    int xMin = 1 << 20, yMin = 1 << 20, xMax = -(1 << 20), yMax = -(1 << 20);
    for (const auto& contour : contours)
        for (const auto& [x, y] : contour)
        {
            xMin = std::min (xMin, x);
            yMin = std::min (yMin, y);
            xMax = std::max (xMax, x);
            yMax = std::max (yMax, y);
        }
    Table t;
    u16 (t, static_cast<int> (contours.size()));
    for (const int v : {xMin, yMin, xMax, yMax})
        u16 (t, v);
    int last = -1;
    for (const auto& contour : contours)
        u16 (t, last += static_cast<int> (contour.size()));
    u16 (t, 0); // no instructions
    for (const auto& contour : contours)
        t.insert (t.end(), contour.size(), uint8_t{0x01}); // on the curve, long coordinates
    for (const bool ys : {false, true})
    {
        int previous = 0;
        for (const auto& contour : contours)
            for (const auto& point : contour)
            {
                const int v = ys ? point.second : point.first;
                u16 (t, v - previous);
                previous = v;
            }
    }
    if (t.size() % 2 != 0)
        t.push_back (0);
    return t;
}

Table nameTable (const std::vector<std::pair<int, std::string>>& names)
{
    Table t, strings;
    u16 (t, 0);
    u16 (t, static_cast<int> (names.size()));
    u16 (t, 6 + 12 * static_cast<int> (names.size()));
    for (const auto& [id, text] : names)
    {
        u16 (t, 3);      // Windows
        u16 (t, 1);      // Unicode BMP
        u16 (t, 0x0409); // English
        u16 (t, id);
        u16 (t, static_cast<int> (text.size() * 2));
        u16 (t, static_cast<int> (strings.size()));
        for (const char c : text)
            u16 (strings, static_cast<unsigned char> (c));
    }
    t.insert (t.end(), strings.begin(), strings.end());
    return t;
}
} // namespace

bool writeSymbolFont (const juce::File& file)
{
    constexpr int alpha = 0x03b1;
    // Glyph 0, the missing-glyph shape: a hollow box. Glyph 1, alpha: a filled square.
    const Table box = glyph ({{{50, 0}, {50, 700}, {550, 700}, {550, 0}}, {{100, 50}, {500, 50}, {500, 650}, {100, 650}}});
    const Table square = glyph ({{{100, 0}, {100, 400}, {500, 400}, {500, 0}}});

    std::map<std::string, Table> tables;
    Table& glyf = tables["glyf"];
    glyf = box;
    glyf.insert (glyf.end(), square.begin(), square.end());
    Table& loca = tables["loca"]; // short offsets: halves
    u16 (loca, 0);
    u16 (loca, static_cast<int> (box.size() / 2));
    u16 (loca, static_cast<int> ((box.size() + square.size()) / 2));

    Table& head = tables["head"];
    u32 (head, 0x00010000);
    u32 (head, 0x00010000);
    u32 (head, 0); // checksum adjustment
    u32 (head, 0x5f0f3cf5);
    u16 (head, 0x000b);
    u16 (head, 1000); // units per em
    for (int i = 0; i < 4; ++i)
        u32 (head, 0); // created, modified
    for (const int v : {50, 0, 550, 700})
        u16 (head, v);
    u16 (head, 0);  // style
    u16 (head, 8);  // smallest readable size
    u16 (head, 2);  // direction hint
    u16 (head, 0);  // short loca offsets
    u16 (head, 0);  // glyph data format

    Table& hhea = tables["hhea"];
    u32 (hhea, 0x00010000);
    for (const int v : {800, -200, 0, 600, 50, 50, 550, 1, 0, 0, 0, 0, 0, 0, 0})
        u16 (hhea, v);
    u16 (hhea, 2); // advance widths and side bearings of both glyphs

    Table& hmtx = tables["hmtx"];
    for (const int v : {600, 50, 600, 100})
        u16 (hmtx, v);

    Table& maxp = tables["maxp"];
    u32 (maxp, 0x00010000);
    for (const int v : {2, 8, 2, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0})
        u16 (maxp, v);

    // One Unicode map with two segments: alpha to glyph 1, and the closing 0xffff segment.
    Table& cmap = tables["cmap"];
    u16 (cmap, 0);
    u16 (cmap, 1);
    u16 (cmap, 3);
    u16 (cmap, 1);
    u32 (cmap, 12);
    for (const int v : {4, 32, 0, 4, 4, 1, 0, alpha, 0xffff, 0, alpha, 0xffff, (1 - alpha) & 0xffff, 1, 0, 0})
        u16 (cmap, v);

    tables["name"] = nameTable ({{1, symbolFontFamily}, {2, "Regular"}, {4, symbolFontFamily}});

    Table& post = tables["post"];
    u32 (post, 0x00030000);
    u32 (post, 0);
    u16 (post, -100);
    u16 (post, 50);
    for (int i = 0; i < 5; ++i)
        u32 (post, 0);

    // The table directory (tags in order), then the tables, each padded to four bytes.
    Table font;
    const int count = static_cast<int> (tables.size());
    u32 (font, 0x00010000);
    u16 (font, count);
    u16 (font, 128); // 16 x the largest power of two not above the count (8)
    u16 (font, 3);
    u16 (font, count * 16 - 128);
    uint32_t offset = static_cast<uint32_t> (12 + 16 * count);
    Table bodies;
    for (auto& [tag, table] : tables)
    {
        while (table.size() % 4 != 0)
            table.push_back (0);
        uint32_t sum = 0;
        for (size_t i = 0; i < table.size(); i += 4)
            sum += (uint32_t{table[i]} << 24) | (uint32_t{table[i + 1]} << 16) | (uint32_t{table[i + 2]} << 8) | table[i + 3];
        for (const char c : tag)
            font.push_back (static_cast<uint8_t> (c));
        u32 (font, sum);
        u32 (font, offset);
        u32 (font, static_cast<uint32_t> (table.size()));
        offset += static_cast<uint32_t> (table.size());
        bodies.insert (bodies.end(), table.begin(), table.end());
    }
    font.insert (font.end(), bodies.begin(), bodies.end());
    file.getParentDirectory().createDirectory();
    return file.replaceWithData (font.data(), font.size());
}
} // namespace sxtest
