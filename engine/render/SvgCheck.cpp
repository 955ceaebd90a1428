#include "engine/render/SvgCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace engine {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsNameChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == ':' || u >= 0x80;
}

/// Longest number the decoder reads whole; it drops what follows.
constexpr size_t MAX_NUMBER_CHARACTERS = 63;
/// Most attributes the decoder reads on one tag; it drops the rest.
constexpr size_t MAX_SVG_ATTRIBUTES = 100;
/// Pixels per inch the decoder converts absolute units with.
constexpr float PIXELS_PER_INCH = 96;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

/// A decimal number at `at` as the decoder reads one (sign, digits, fraction, exponent; no
/// hex, no "inf", no leading space, its first 63 characters), in the decoder's float; false
/// when there is no digit. `at` moves past the whole number.
bool ReadNumber(std::string_view s, size_t& at, float& out) {
    size_t i = at;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i) ++digits;
    if (i < s.size() && s[i] == '.')
        for (++i; i < s.size() && IsDigit(s[i]); ++i) ++digits;
    if (digits == 0) return false;
    // "1em" and "1ex" are a unit, not an exponent.
    if (i + 1 < s.size() && (s[i] == 'e' || s[i] == 'E') && s[i + 1] != 'm' && s[i + 1] != 'x') {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        while (j < s.size() && IsDigit(s[j])) ++j;
        i = j;
    }
    const std::string number(s.substr(at, std::min(i - at, MAX_NUMBER_CHARACTERS)));
    out = static_cast<float>(std::strtod(number.c_str(), nullptr));
    at = i;
    return true;
}

/// A width or height of an <svg> tag in pixels as the decoder converts it: 0 for a
/// percentage (to the decoder, no size); nothing when it is no number, not a positive finite
/// size, or in a unit the decoder takes from the font (em, ex).
std::optional<double> LengthPixels(std::string_view value) {
    size_t at = 0;
    float v = 0;
    if (!ReadNumber(value, at, v) || !(v > 0) || !std::isfinite(v)) return std::nullopt;
    const std::string_view unit = value.substr(at, 2);
    if (unit.substr(0, 1) == "%") return 0.0;
    if (unit == "em" || unit == "ex") return std::nullopt;
    // In the decoder's float arithmetic, so the size comes out as its own.
    const float dpi = PIXELS_PER_INCH;
    if (unit == "pt") return v / 72.0f * dpi;
    if (unit == "pc") return v / 6.0f * dpi;
    if (unit == "mm") return v / 25.4f * dpi;
    if (unit == "cm") return v / 2.54f * dpi;
    if (unit == "in") return v * dpi;
    return v; // px, or a unit the decoder does not know
}

/// The width and height of a viewBox of four numbers apart by spaces or commas (the decoder
/// misreads one with a leading space); nothing unless both are positive finite sizes.
std::optional<SvgSize> ViewBoxSize(std::string_view value) {
    float v[4];
    size_t at = 0;
    for (int k = 0; k < 4; ++k) {
        if (k > 0) {
            const size_t before = at;
            while (at < value.size() && (IsSpace(value[at]) || value[at] == ',')) ++at;
            if (at == before) return std::nullopt;
        }
        if (!ReadNumber(value, at, v[k]) || !std::isfinite(v[k])) return std::nullopt;
    }
    while (at < value.size() && IsSpace(value[at])) ++at;
    if (at != value.size() || !(v[2] > 0) || !(v[3] > 0)) return std::nullopt;
    return SvgSize{v[2], v[3]};
}

class Checker {
public:
    explicit Checker(std::string_view t) : t_(t) {}

    bool Run(SvgSize& size, std::string& error) {
        for (size_t k = 0; k < t_.size(); ++k) {
            const auto c = static_cast<unsigned char>(t_[k]);
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                return Fail("a control character (" + std::to_string(c) + ") at byte " + std::to_string(k), error);
        }
        if (t_.substr(0, 3) == "\xEF\xBB\xBF") i_ = 3;
        while (i_ < t_.size()) {
            if (t_[i_] != '<') {
                if (open_.empty() && !IsSpace(t_[i_])) return Fail("text outside the <svg> element", error);
                ++i_;
                continue;
            }
            if (!Markup(error)) return false;
        }
        if (!sawRoot_) return Fail("no <svg> element", error);
        // The decoder reads an <svg> tag wherever it stands; each must be one checked here.
        size_t tags = 0;
        for (size_t at = t_.find("<svg"); at != std::string_view::npos; at = t_.find("<svg", at + 4))
            if (at + 4 >= t_.size() || !IsNameChar(t_[at + 4])) ++tags;
        if (tags != svgElements_) return Fail("an <svg> tag inside a comment or a declaration", error);
        if (!open_.empty())
            return Fail("<" + std::string(open_.back()) + "> is not closed: the file is cut short", error);
        // Where no width or height counts the decoder takes the viewBox's.
        size = {size_.width > 0 ? size_.width : viewBox_.width, size_.height > 0 ? size_.height : viewBox_.height};
        if (!(size.width > 0 && size.height > 0))
            return Fail("the <svg> element has no size (width and height in pixels or absolute units, or a viewBox)",
                        error);
        return true;
    }

private:
    bool Fail(std::string why, std::string& error) {
        error = std::move(why);
        return false;
    }
    bool At(std::string_view s) const { return t_.compare(i_, s.size(), s) == 0; }
    bool SkipPast(std::string_view close) {
        const size_t e = t_.find(close, i_);
        if (e == std::string_view::npos) return false;
        i_ = e + close.size();
        return true;
    }
    void SkipSpaces() {
        while (i_ < t_.size() && IsSpace(t_[i_])) ++i_;
    }
    std::string_view Name() {
        const size_t start = i_;
        while (i_ < t_.size() && IsNameChar(t_[i_])) ++i_;
        return t_.substr(start, i_ - start);
    }

    bool Markup(std::string& error) {
        if (At("<!--")) {
            i_ += 4;
            return SkipPast("-->") || Fail("a comment is not closed", error);
        }
        if (At("<![CDATA[")) return Fail("a CDATA section (the decoder does not read them)", error);
        if (At("<?")) {
            i_ += 2;
            return SkipPast("?>") || Fail("a processing instruction is not closed", error);
        }
        if (At("<!")) { // <!DOCTYPE ...>, with an internal subset in brackets perhaps
            int depth = 0;
            for (i_ += 2; i_ < t_.size(); ++i_) {
                if (t_[i_] == '[') ++depth;
                if (t_[i_] == ']') --depth;
                if (t_[i_] == '>' && depth <= 0) break;
            }
            if (i_ >= t_.size()) return Fail("a declaration is not closed", error);
            ++i_;
            return true;
        }
        const bool closing = At("</");
        i_ += closing ? 2 : 1;
        const std::string_view name = Name();
        if (name.empty()) return Fail("a tag without a name at byte " + std::to_string(i_), error);
        if (closing) {
            SkipSpaces();
            if (i_ >= t_.size() || t_[i_] != '>') return Fail("</" + std::string(name) + " is not closed", error);
            ++i_;
            if (open_.empty() || open_.back() != name)
                return Fail("</" + std::string(name) + "> closes " +
                                (open_.empty() ? std::string("nothing") : "<" + std::string(open_.back()) + ">"),
                            error);
            open_.pop_back();
            return true;
        }
        return Element(name, error);
    }

    bool Element(std::string_view name, std::string& error) {
        const bool root = !sawRoot_;
        if (root && name != "svg") return Fail("the root element is <" + std::string(name) + ">, not <svg>", error);
        if (!root && open_.empty()) return Fail("a second root element <" + std::string(name) + ">", error);
        sawRoot_ = true;
        const bool svg = name == "svg";
        svgElements_ += svg ? 1 : 0;
        const std::string tag = "<" + std::string(name) + ">";
        for (size_t attributes = 0;; ++attributes) {
            SkipSpaces();
            if (i_ >= t_.size()) return Fail(tag + " is not closed: the file is cut short", error);
            if (t_[i_] == '>' || At("/>")) {
                if (t_[i_] == '>') open_.push_back(name);
                i_ += t_[i_] == '>' ? 1 : 2;
                return true;
            }
            if (svg && attributes == MAX_SVG_ATTRIBUTES)
                return Fail("an <svg> tag with more than " + std::to_string(MAX_SVG_ATTRIBUTES) + " attributes", error);
            const std::string_view attribute = Name();
            if (attribute.empty()) return Fail("a bad attribute in " + tag, error);
            const std::string what = "attribute " + std::string(attribute) + " of " + tag;
            SkipSpaces();
            if (i_ >= t_.size() || t_[i_] != '=') return Fail(what + " has no value", error);
            ++i_;
            SkipSpaces();
            const char quote = i_ < t_.size() ? t_[i_] : '\0';
            if (quote != '"' && quote != '\'') return Fail(what + " is not quoted", error);
            const size_t end = t_.find(quote, i_ + 1);
            if (end == std::string_view::npos) return Fail(what + " is not closed", error);
            const std::string_view value = t_.substr(i_ + 1, end - i_ - 1);
            i_ = end + 1;
            if (value.find('<') != std::string_view::npos) return Fail(what + " holds a \"<\"", error);
            // The decoder ends a tag at the first ">", in quotes or not.
            if (svg && value.find('>') != std::string_view::npos) return Fail(what + " holds a \">\"", error);
            if (svg && !SizeAttribute(attribute, value))
                return Fail("the " + std::string(attribute) + " of an <svg> element is not a positive size", error);
        }
    }

    /// Takes in a width, height or viewBox of an <svg> tag as the decoder does (the last one
    /// given counts); false when it is not a size.
    bool SizeAttribute(std::string_view attribute, std::string_view value) {
        if (attribute == "viewBox") {
            const std::optional<SvgSize> box = ViewBoxSize(value);
            if (box) viewBox_ = *box;
            return box.has_value();
        }
        if (attribute != "width" && attribute != "height") return true;
        const std::optional<double> pixels = LengthPixels(value);
        if (pixels) (attribute == "width" ? size_.width : size_.height) = *pixels;
        return pixels.has_value();
    }

    std::string_view t_;
    size_t i_ = 0;
    bool sawRoot_ = false;
    size_t svgElements_ = 0;
    SvgSize size_;    // the width and height attributes, 0 where none counts
    SvgSize viewBox_; // the viewBox's width and height, 0 without one
    std::vector<std::string_view> open_;
};

} // namespace

bool CheckSvg(std::string_view text, SvgSize& size, std::string& error) {
    size = {};
    return Checker(text).Run(size, error);
}

} // namespace engine
