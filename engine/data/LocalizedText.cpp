/*
 * Keeps terms and literals as an ordered list of parts and looks up translations only in Resolve,
 * so nothing stored goes stale when the language changes. Term and Literal return the object
 * itself, which lets calls be chained.
 */
#include "engine/data/LocalizedText.h"

#include "engine/core/Format.h"
#include "engine/data/Localization.h"

namespace engine {

LocalizedText& LocalizedText::Term(std::string term, std::vector<std::string> args) {
    parts_.push_back({true, std::move(term), std::move(args)});
    return *this;
}

LocalizedText& LocalizedText::Literal(std::string text) {
    parts_.push_back({false, std::move(text), {}});
    return *this;
}

std::string LocalizedText::Resolve() const {
    std::string out;
    for (const Part& p : parts_) {
        if (!p.term) {
            out += p.text;
        } else if (auto translation = Localization::GetTranslation(p.text)) {
            // Without args the translation bypasses the formatter, so any braces in it come out as
            // written.
            out += p.args.empty() ? *translation : FormatComposite(*translation, p.args);
        }
    }
    return out;
}

std::vector<std::string> LocalizedText::Terms() const {
    std::vector<std::string> out;
    for (const Part& p : parts_)
        if (p.term) out.push_back(p.text);
    return out;
}

} // namespace engine
