// The CSV reader on arbitrary bytes: never a crash, every refusal explained, and every
// field of an accepted table readable by position and by column name.

#include "engine/data/CsvTable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto table = engine::CsvTable::Parse(text, &error);
    if (!table) {
        if (error.rfind("line ", 0) != 0) std::abort();
        return 0;
    }
    size_t total = 0;
    for (size_t r = 0; r < table->RowCount(); ++r)
        for (size_t c = 0; c < table->Columns().size(); ++c) {
            auto field = table->Get(r, c);
            if (!field || !table->Get(r, table->Columns()[c])) std::abort();
            total += field->size();
        }
    if (total > size) std::abort(); // fields are made of the input's bytes
    return 0;
}
