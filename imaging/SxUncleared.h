#pragma once
// Passed to an image constructor to leave the new pixels as the allocator gives them, without the
// clearing pass: for a caller that writes every pixel before any is read.
struct SxUncleared
{
};
inline constexpr SxUncleared sxUncleared{};
