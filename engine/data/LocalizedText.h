#pragma once
// A text made of translated terms and literal pieces (numbers), put together in the current
// language each time it is read, so a label showing it follows a change of language:
//
//   label.SetText(LocalizedText().Term("最佳").Literal(std::to_string(best))); // "Best: 120"
//
// The pieces join without separators: any spacing around a number comes from the
// translations. A term may also hold its numbers ("Combo ×{0}", see engine/core/Format.h),
// where their place differs between languages. A term the table lacks contributes nothing.

#include <string>
#include <vector>

namespace engine {

class LocalizedText {
public:
    /// Appends the translation of `term`, with {0}, {1}, ... replaced by `args`.
    LocalizedText& Term(std::string term, std::vector<std::string> args = {});
    /// Appends `text` as it is.
    LocalizedText& Literal(std::string text);

    /// The text in the current language.
    std::string Resolve() const;
    bool Empty() const { return parts_.empty(); }
    /// The terms it names, in order.
    std::vector<std::string> Terms() const;

    bool operator==(const LocalizedText&) const = default;

private:
    struct Part {
        bool term = false;
        std::string text; // the term, or the literal text
        std::vector<std::string> args;
        bool operator==(const Part&) const = default;
    };
    std::vector<Part> parts_;
};

} // namespace engine
