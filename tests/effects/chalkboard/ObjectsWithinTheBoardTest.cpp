// Boards whose objects lie within the board draw and store the bytes they did before objects past
// the board held only a part of their masks: the preview and the full-resolution render of a board
// of each kind of object, small and enlarged, plain, painted and erased, and its stored text, each
// as recorded from the program before (the stored text of painted boards since paint layers are
// stored so that they read back as they were read).
#include "BoardRenderFixtures.h"

#include <cinttypes>
#include <cstdio>

namespace
{
// One expected result. The kind and the three flags together are the key the test searches by, and
// the three 64-bit values are compared for exact equality, so one differing pixel or stored
// character is enough to fail a board.
struct Recorded
{
    Kind kind;
    // The order of these fields matters twice: the table's rows are initialised by position, and
    // the row printed on a mismatch writes the flags in this same order.
    bool painted, erased, enlarged;
    uint64_t preview, full, stored;
};

// clang-format off
const Recorded kRecorded[] = {
    {Kind::clipArt, false, false, false, 0x678049991facc3feull, 0x277372841ee1eb8eull, 0x6551e7423e2c9948ull},
    {Kind::clipArt, true, false, false, 0x5e5b893fd844c064ull, 0xd8e15c81e03bc992ull, 0xa8104ffdb7ed12c9ull},
    {Kind::clipArt, true, true, false, 0xcfa02ac52a8a5c0full, 0x29279dde6614089aull, 0x4f22a0eefdd49c9cull},
    {Kind::clipArt, false, false, true, 0xcf31e544a4f84d07ull, 0x255a9b8de63b0af4ull, 0xa6a70885e1699a9eull},
    {Kind::clipArt, true, false, true, 0x3380295a9c946509ull, 0xede3f4e1931fdf9bull, 0x57496ac160d94654ull},
    {Kind::clipArt, true, true, true, 0xb52a631cfa772ce9ull, 0xb2aa82b24f886526ull, 0x9738028214341176ull},
    {Kind::bubble, false, false, false, 0x64d9becaf4ae7444ull, 0xbd0b42a76446ce10ull, 0x932dffc3cdfd92c3ull},
    {Kind::bubble, true, false, false, 0x318c66d1f19bd50cull, 0x58de0407b10af807ull, 0x947be927a76f5599ull},
    {Kind::bubble, true, true, false, 0xba84e9bed6921b5bull, 0xc1f888581e8ccdfcull, 0x457512e0a24d0f47ull},
    {Kind::bubble, false, false, true, 0x0885b7eae231cd5eull, 0x60c55278e6f41d30ull, 0xdedd3b34a4cb5d32ull},
    {Kind::bubble, true, false, true, 0x02ef340bdc61db19ull, 0x396ff4aafeda118bull, 0x79aef77644245fdcull},
    {Kind::bubble, true, true, true, 0x6ed1f4126a3da5c3ull, 0x93c1270316985931ull, 0xf3386e97242e95a5ull},
    {Kind::photo, false, false, false, 0xb94b42dc281dc065ull, 0x554f3e3d940a0f32ull, 0x1ae5ebc888f57e9full},
    {Kind::photo, true, false, false, 0x610423c22e520868ull, 0x19a728e52283a4d7ull, 0xdea78bb20c363333ull},
    {Kind::photo, true, true, false, 0x0f86deb974b94615ull, 0x5a9388b5d8b153ecull, 0x0f12243b30ea2943ull},
    {Kind::photo, false, false, true, 0x8d176e2739d8f6bcull, 0x4657d74eac31951full, 0x59146a78edcd5ea3ull},
    {Kind::photo, true, false, true, 0xd71dacbce0485569ull, 0x98a0c100107f4e3aull, 0x0aed07806c177e2cull},
    {Kind::photo, true, true, true, 0x0dae633a48400ed3ull, 0x6f1428b11562e885ull, 0xbf67522641b38ddeull},
    {Kind::libraryClipArt, false, false, false, 0x1a8a821e0df44fa0ull, 0x16e4a36b5379fe9dull, 0xe57d6df2df354d73ull},
    {Kind::libraryClipArt, true, false, false, 0x75337a9ec67c9ee5ull, 0x2c9825f95bbbd205ull, 0x44560928efecedb6ull},
    {Kind::libraryClipArt, true, true, false, 0xe32ffb3a541e203dull, 0xcf0712d7fd5195c0ull, 0x9304888c2ac81151ull},
    {Kind::libraryClipArt, false, false, true, 0xe84bec77575d8eb9ull, 0x24e3fb4a948a9f6cull, 0x884c234ac449c5d4ull},
    {Kind::libraryClipArt, true, false, true, 0x0c4386e17a8ee8b3ull, 0x5d254dc3de955efaull, 0x04ffa20c979cbce4ull},
    {Kind::libraryClipArt, true, true, true, 0x50260eae9a484d8aull, 0xd41da125620c6d00ull, 0x14e3ba914d99d3cfull},
    {Kind::imageFromFile, false, false, false, 0xedf1d4f61851ac7eull, 0x90c2393e4cbe3713ull, 0xc6c7ba7c2b11ed39ull},
    {Kind::imageFromFile, true, false, false, 0x8110640f945d512bull, 0x42257a800c324c2aull, 0x89dbf8995296b35aull},
    {Kind::imageFromFile, true, true, false, 0x6dcd9088efcf3b82ull, 0xc2012d765d4fd3deull, 0x39ad679e39905cb3ull},
    {Kind::imageFromFile, false, false, true, 0xfdb6bcd8e9dcd45bull, 0xa0999db9a7baf64cull, 0xa75127654ebf9244ull},
    {Kind::imageFromFile, true, false, true, 0xe96b0f9b50c72475ull, 0x3089bb9ce49c43f4ull, 0xc50427864f2505e0ull},
    {Kind::imageFromFile, true, true, true, 0x1f6c31928f4d3d2aull, 0x808af0c7330a173bull, 0x3ca235a471870be1ull},
};
// clang-format on
} // namespace

// Renders each board once, looks its recorded row up by key and compares the three values. Along
// the way it writes every result as a row in the table's own syntax, so that a deliberate change
// of output can be taken over from the printed text.
TEST_F (BoardRenders, ObjectsWithinTheBoardDrawAndStoreAsBefore)
{
    juce::String table;
    // Stays true only while every board so far has matched; it decides at the end whether the
    // table is printed.
    bool same = true;
    for (const Kind kind :
         {Kind::clipArt, Kind::bubble, Kind::photo, Kind::libraryClipArt, Kind::imageFromFile})
        for (const auto& c : boardsOf (kind))
        {
            // Filled by renders through the pointer, while the preview and full-resolution values
            // come back as the returned pair.
            uint64_t stored = 0;
            const auto [preview, full] = renders (c, kObjectImageBudgetBytes, &stored);
            // The longest row, libraryClipArt with three times false, takes 118 characters and the
            // terminator, so 200 leaves room to spare.
            char row[200];
            // The values are padded to 16 hex digits, so a leading zero is kept, as in
            // 0x0885b7eae231cd5e. The last arm takes every kind not named before it, so a kind
            // added to the loop needs an arm of its own here.
            std::snprintf (row, sizeof row,
                           "    {Kind::%s, %s, %s, %s, 0x%016" PRIx64 "ull, 0x%016" PRIx64
                           "ull, 0x%016" PRIx64 "ull},\n",
                           kind == Kind::clipArt          ? "clipArt"
                           : kind == Kind::bubble         ? "bubble"
                           : kind == Kind::photo          ? "photo"
                           : kind == Kind::libraryClipArt ? "libraryClipArt"
                                                          : "imageFromFile",
                           c.painted ? "true" : "false", c.erased ? "true" : "false",
                           c.enlarged ? "true" : "false", preview, full, stored);
            // Added before the lookup, so a board without a recorded row still appears in the
            // printed table.
            table << row;
            // The search goes by key and not by position, so the rows may stand in any order. The
            // first match wins, which means a key must occur only once.
            const auto recorded = std::find_if (std::begin (kRecorded), std::end (kRecorded),
                                                [&] (const Recorded& r) {
                                                    return r.kind == c.kind && r.painted == c.painted &&
                                                           r.erased == c.erased && r.enlarged == c.enlarged;
                                                });
            // Without a row there is nothing to dereference, so the board is reported and passed
            // over. ADD_FAILURE does not end the test, and the remaining boards are still drawn.
            if (recorded == std::end (kRecorded))
            {
                ADD_FAILURE() << "nothing recorded for " << c.name();
                same = false;
                continue;
            }
            // Once false, this stays false. The expectations below run regardless and say which of
            // the three values differs.
            same =
                same && recorded->preview == preview && recorded->full == full && recorded->stored == stored;
            EXPECT_EQ (recorded->preview, preview) << c.name();
            EXPECT_EQ (recorded->full, full) << c.name();
            EXPECT_EQ (recorded->stored, stored) << c.name();
        }
    // Prints all boards, the matching ones too, so the output can replace the whole table and not
    // just single rows.
    if (!same)
        std::printf ("What the boards drew and stored:\n%s", table.toRawUTF8());
}
