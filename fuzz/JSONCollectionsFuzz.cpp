// Any text read as each of the JSON maps and lists the game keeps in its variables. Besides not
// crashing, what a number or vector collection writes must read back to the same collection.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "frame/JSONDict/Float.h"
#include "frame/JSONDict/Int.h"
#include "frame/JSONDict/String.h"
#include "frame/JSONList/Int.h"
#include "frame/JSONList/Vector.h"
#include "fuzz/Require.h"

namespace {

template <class Collection>
void RoundTrip(const std::string& text, bool readsBackAsItself = true) {
    try {
        const Collection read(text);
        const std::string written = read.ToJSON();
        const Collection again(written);
        // Written text must read back as itself.
        Require(!readsBackAsItself || again.ToJSON() == written);
    } catch (const std::invalid_argument&) {
        // A repeated key is refused by the map; that is its documented answer.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    RoundTrip<Vare::JSONDict::Int>(text);
    RoundTrip<Vare::JSONDict::Float>(text);
    // The text map keeps each value as its JSON text and writes that as a string, so a written map
    // reads back with its texts quoted once more: only reading it is checked.
    RoundTrip<Vare::JSONDict::String>(text, false);
    RoundTrip<Vare::JSONList::Int>(text);
    RoundTrip<Vare::JSONList::Vector>(text);
    return 0;
}
