/*
 * Expands numbered placeholders in one pass from left to right. Inserted arguments are not scanned
 * again, so braces inside them stay as they are.
 */
#include "engine/core/Format.h"

namespace engine {

std::string FormatComposite(std::string_view f, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(f.size());
    for (size_t i = 0; i < f.size(); ++i) {
        const char c = f[i];
        // Doubled braces are tested before placeholders, so "{{0}}" gives "{0}" and not the
        // argument.
        if (c == '{' && i + 1 < f.size() && f[i + 1] == '{') {
            out += '{';
            ++i;
        } else if (c == '}' && i + 1 < f.size() && f[i + 1] == '}') {
            out += '}';
            ++i;
        } else if (c == '{') {
            size_t j = i + 1;
            size_t n = 0;
            bool digits = false;
            // The bound keeps n from overflowing: "{1234567}" stops after six digits, finds no
            // closing brace there and is copied as written.
            while (j < f.size() && f[j] >= '0' && f[j] <= '9' && n < 100000) {
                n = n * 10 + size_t(f[j] - '0');
                ++j;
                digits = true;
            }
            if (digits && j < f.size() && f[j] == '}' && n < args.size()) {
                out += args[n];
                i = j;
            } else {
                out += c;
            }
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace engine
