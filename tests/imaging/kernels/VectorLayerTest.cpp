// Every vector loop goes through the vector layer (imaging/kernels/VectorOps.h): outside its own
// files no source names an intrinsic, includes an intrinsics header or declares a vector type.

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

namespace
{
namespace fs = std::filesystem;

// The files of the layer, which alone may spell the instructions and the vector types out.
bool isLayerFile (const fs::path& p)
{
    const std::string name = p.filename().string();
    return p.parent_path().filename() == "kernels" &&
           (name.rfind ("VectorOps", 0) == 0 || name == "VectorLanes.h");
}

bool isSource (const fs::path& p)
{
    static const std::set<std::string> kinds = {".cpp", ".h", ".inc", ".hpp", ".cc"};
    return kinds.count (p.extension().string()) > 0;
}

// Folders that hold no sources of ours: build trees, version control, test data.
bool isSkippedFolder (const fs::path& p)
{
    const std::string name = p.filename().string();
    return name.rfind ("build", 0) == 0 || name.rfind (".", 0) == 0 || name == "data";
}
// A quick look before the regular expression, which is slow over a whole tree.
bool mayMatch (const std::string& line)
{
    for (const char* part : {"_mm", "intrin", "__builtin", "vector_size"})
        if (line.find (part) != std::string::npos)
            return true;
    return false;
}
} // namespace

TEST (VectorLayer, OnlyTheLayerNamesIntrinsicsOrDeclaresVectorTypes)
{
    const fs::path root = fs::path (SX_TEST_DATA_DIR).parent_path().parent_path();
    ASSERT_TRUE (fs::exists (root / "imaging" / "kernels" / "VectorOps.h")) << root;
    const fs::path self = fs::path (__FILE__).filename();

    const std::regex forbidden (
        R"(\b_mm(256|512)?_[a-z0-9_]+\s*\(|#\s*include\s*<[a-z]*intrin\.h>|)"
        R"(__builtin_ia32_|vector_size|__builtin_convertvector|__builtin_shufflevector)");
    std::string found;
    int scanned = 0;
    for (auto it = fs::recursive_directory_iterator (root); it != fs::recursive_directory_iterator(); ++it)
    {
        const fs::path& p = it->path();
        if (it->is_directory())
        {
            if (isSkippedFolder (p))
                it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file() || !isSource (p) || isLayerFile (p) || p.filename() == self)
            continue;
        ++scanned;
        std::ifstream in (p);
        std::string line;
        for (int number = 1; std::getline (in, line); ++number)
            if (mayMatch (line) && std::regex_search (line, forbidden))
                found += fs::relative (p, root).string() + ":" + std::to_string (number) + ": " + line + "\n";
    }
    EXPECT_GT (scanned, 100);
    EXPECT_TRUE (found.empty()) << "write these with sx::vec (imaging/kernels/VectorOps.h):\n" << found;
}
