// libFuzzer target: the stored-settings file. Whatever the bytes, the parser returns without a
// crash, and whatever it recovers writes out as a complete file that reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/services/UserDefault.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const engine::StoreParseResult parsed = engine::parseStoreText(bytes);
    if (parsed.complete && (parsed.rejectedEntries != 0 || !parsed.error.empty())) std::abort();

    const std::string written = engine::serializeStore(parsed.values);
    const engine::StoreParseResult reread = engine::parseStoreText(written);
    // Compared as text: NaN values are equal to themselves only there.
    if (!reread.complete || engine::serializeStore(reread.values) != written) std::abort();
    return 0;
}
