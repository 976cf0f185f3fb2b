// The project document reader on any text: a document it accepts must write back, and what it
// writes must read back to the same document.
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "state/project/ProjectFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using zv::project::ProjectFile;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto doc = ProjectFile::fromJSON(text);
    if (!doc) return 0;
    const auto written = doc->toJSON();
    if (!written) zv::fuzz::fail("a document that loads cannot be saved");
    const auto again = ProjectFile::fromJSON(*written);
    if (!again) zv::fuzz::fail("a saved document does not load");
    if (!(*again == *doc)) zv::fuzz::fail("a saved document loads back different");
    if (again->toJSON() != written) zv::fuzz::fail("saving twice gives different text");
    return 0;
}
