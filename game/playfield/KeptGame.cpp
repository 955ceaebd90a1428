/*
 * Turns a kept game into JSON text and back, and refuses text that breaks its rules. Reading
 * settles size, syntax and format first, then takes the values through small readers that share
 * one error string: the first failure fills it, and later reads return defaults without looking. A
 * run of fields can thus be read without a test after each, and the game is handed out only if the
 * string is still empty at the end. Writing uses the same keys, and since a missing key is an
 * error, a key added to one side must be added to the other.
 */
#include "game/playfield/KeptGame.h"

#include "engine/core/FloatChars.h"
#include "game/DailyDeal.h"
#include "game/playfield/Emoji.h"
#include "game/playfield/PlayRules.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using Json = nlohmann::json;

/// Reads the fields of one JSON object, keeping the first thing wrong it finds.
class Fields {
public:
    // The object and the error string are held by reference and must outlive the reader. The
    // string has to start empty, or every read is refused.
    Fields(const Json& object, std::string where, std::string& error)
        : object_(object), where_(std::move(where)), error_(error) {}

    bool Ok() const { return error_.empty(); }

    // A failed read returns min, which is in range but means nothing until Ok() has been checked.
    int Int(const char* key, long long min, long long max) {
        const Json* v = Find(key);
        if (!v) return int(min);
        if (!v->is_number_integer()) return Fail(key, "is not a whole number"), int(min);
        // Unsigned values beyond the signed range read as out of range, not wrapped round.
        const long long n =
            v->is_number_unsigned() && v->get<uint64_t>() > uint64_t(max) ? max + 1 : v->get<long long>();
        // With a max of 2147483647, the text 18446744073709551615 would turn into -1 as a signed
        // value; it arrives here as 2147483648 instead and is refused.
        if (n < min || n > max) return Fail(key, "is out of range"), int(min);
        return int(n);
    }
    // Accepts values from -limit to limit, whole numbers included, which matters because Exact
    // writes a plain "0". The range is checked on the double, before narrowing to float.
    float Float(const char* key, float limit) {
        const Json* v = Find(key);
        if (!v) return 0;
        if (!v->is_number()) return Fail(key, "is not a number"), 0.f;
        const double d = v->get<double>();
        if (!std::isfinite(d) || std::abs(d) > double(limit)) return Fail(key, "is out of range"), 0.f;
        return float(d);
    }
    bool Bool(const char* key) {
        const Json* v = Find(key);
        if (!v) return false;
        if (!v->is_boolean()) return Fail(key, "is not true or false"), false;
        return v->get<bool>();
    }
    std::string String(const char* key) {
        const Json* v = Find(key);
        if (!v) return {};
        if (!v->is_string()) return Fail(key, "is not a text"), std::string();
        return v->get<std::string>();
    }
    /// The value under `key`, which must be there (null allowed).
    const Json* Find(const char* key) {
        // This is what makes the first error stick: once one is stored, each later read gets null
        // and falls back to its default.
        if (!Ok()) return nullptr;
        auto it = object_.find(key);
        if (it == object_.end()) {
            Fail(key, "is missing");
            return nullptr;
        }
        return &*it;
    }
    void Fail(const char* key, const char* what) {
        // A bad speed in the fourth piece reads: piece 3: "vx" is out of range. At the top level
        // where_ is empty and the message starts with the key.
        if (Ok()) error_ = where_ + "\"" + key + "\" " + what;
    }

private:
    const Json& object_;
    std::string where_;
    std::string& error_;
};

constexpr long long MAX_INT = std::numeric_limits<int32_t>::max();
/// Beyond any place on a phone's screen, in container units: the jar's own check is the
/// keeper's, which knows the jar.
constexpr float MAX_COORDINATE = 1.0e6f;

int Level(Fields& f) { return f.Int("level", 1, PlayRules::MAX_EMOJI_INDEX); }

// After a failure the piece is only partly filled; the caller sees the error and drops the whole
// game.
KeptGame::Piece ReadPiece(const Json& j, size_t index, std::string& error) {
    KeptGame::Piece p;
    if (!j.is_object()) {
        error = "piece " + std::to_string(index) + " is not an object";
        return p;
    }
    Fields f(j, "piece " + std::to_string(index) + ": ", error);
    p.level = Level(f);
    // Braced values are evaluated left to right, so when both coordinates are bad the error names
    // x.
    p.position = {f.Float("x", MAX_COORDINATE), f.Float("y", MAX_COORDINATE)};
    p.rotation = f.Float("angle", MAX_COORDINATE);
    p.velocity = {f.Float("vx", KeptGame::MAX_SPEED), f.Float("vy", KeptGame::MAX_SPEED)};
    p.spin = f.Float("spin", KeptGame::MAX_SPIN);
    p.heart = f.Bool("heart");
    p.landed = f.Bool("landed");
    p.dropped = f.Bool("dropped");
    // Float can only check a range that is symmetric about zero, so it is given the widest limit
    // here and the real bounds, MIN_LINE_TIME to GameOverTime, are tested below.
    p.lineTime = f.Float("lineTime", std::numeric_limits<float>::max());
    if (f.Ok() && (p.lineTime < KeptGame::MIN_LINE_TIME || p.lineTime > Emoji::GameOverTime))
        f.Fail("lineTime", "is out of range");
    return p;
}

/// JSON text; bytes that are not UTF-8 are replaced rather than failing.
std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

/// A float as the shortest decimal that reads back as the same float. One that is not finite
/// (a body the physics lost) is written as 0, which JSON can hold, rather than spoil the file;
/// so is a negative zero, whose "-0" a reader takes for the whole number 0, so that the text
/// read back writes out the same.
std::string Exact(float f) { return std::isfinite(f) && f != 0.f ? engine::ShortestFloatText(f) : "0"; }

} // namespace

// The caller's error may be null and is written only on failure. The readers collect into the
// local why, which fail() then passes on.
std::optional<KeptGame> KeptGame::Parse(std::string_view text, std::string* error) {
    std::string why;
    const auto fail = [&](std::string reason) -> std::optional<KeptGame> {
        if (error) *error = std::move(reason);
        return std::nullopt;
    };
    // Tested before parsing, so an oversized text costs no parsing time or memory.
    if (text.size() > MAX_FILE_BYTES) return fail("it is too large");
    // The final false turns exceptions off: damaged text gives a discarded value, which the next
    // line tests.
    const Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) return fail("it is not JSON (cut short or damaged)");
    if (!j.is_object()) return fail("it is not a JSON object");

    KeptGame game;
    Fields f(j, "", why);
    // The format first: a file of another format is not read any further.
    const Json* format = f.Find("format");
    if (!format) return fail(why);
    if (!format->is_number_integer()) return fail("its format is not a whole number");
    if (format->get<long long>() != FORMAT)
        return fail("it is of format " + Dump(*format) + ", not " + std::to_string(FORMAT));
    game.mode = f.String("mode");
    // A missing or mistyped mode has already filled why, so it is reported with that reason and
    // not as an unknown kind of game.
    if (f.Ok() && game.mode != NORMAL_MODE && game.mode != DAILY_MODE)
        return fail("its kind of game \"" + game.mode + "\" is not known");
    if (f.Ok() && game.mode == DAILY_MODE) {
        // The date is asked for only in a daily game; Serialize leaves the key out of a normal
        // one, where demanding it would fail the file.
        const std::string day = f.String("dailyDate");
        if (!f.Ok()) return fail(why);
        if (!DailyDeal::ParseDate(day)) return fail("its daily game's day \"" + day + "\" is no date YYYY-MM-DD");
        game.dailyDate = day;
    }
    game.score = f.Int("score", 0, MAX_INT);
    game.bestAtStart = f.Int("bestAtStart", 0, MAX_INT);
    game.label = f.Int("label", 0, MAX_INT);
    // The label may lag behind the score while it counts up: 80 with a score of 120 passes and
    // leaves 40 to count, while 121 is refused.
    if (f.Ok() && game.label > game.score) f.Fail("label", "is above the score");
    game.spawned = f.Int("spawned", 1, MAX_INT);
    game.next = f.Int("next", 1, PlayRules::MAX_EMOJI_INDEX);
    game.gameOver = f.Bool("gameOver");
    if (const Json* deal = f.Find("deal")) {
        if (!deal->is_array() || deal->size() != game.deal.size()) {
            f.Fail("deal", "is not four numbers");
        } else {
            for (size_t i = 0; i < game.deal.size(); ++i) {
                const Json& word = (*deal)[i];
                // The parser marks whole numbers without a minus sign as unsigned, so this also
                // refuses negatives and fractions. The size is checked before the value is
                // narrowed to 32 bits.
                if (!word.is_number_unsigned() || word.get<uint64_t>() > std::numeric_limits<uint32_t>::max()) {
                    f.Fail("deal", "is not four 32-bit numbers");
                    break;
                }
                game.deal[i] = word.get<uint32_t>();
            }
            if (f.Ok() && game.deal == engine::RandomSource::State{}) f.Fail("deal", "is all zeros");
        }
    }
    // The key must be present, but null is a proper value: no piece waits, and game.waiting stays
    // empty.
    if (const Json* waiting = f.Find("waiting"); waiting && !waiting->is_null()) {
        if (!waiting->is_object()) {
            f.Fail("waiting", "is not an object");
        } else {
            // This reader shares why with f, so a bad waiting piece also stops the pieces from
            // being read.
            Fields w(*waiting, "the waiting piece: ", why);
            game.waiting = Waiting{Level(w), w.Float("x", MAX_COORDINATE)};
        }
    }
    if (const Json* pieces = f.Find("pieces")) {
        if (!pieces->is_array()) {
            f.Fail("pieces", "is not a list");
        } else if (pieces->size() > MAX_PIECES) {
            f.Fail("pieces", "holds more pieces than a jar can");
        } else {
            // Stops at the first bad piece. ReadPiece writes its "not an object" message without
            // looking for an earlier one, so going on could overwrite the first error.
            for (size_t i = 0; i < pieces->size() && why.empty(); ++i)
                game.pieces.push_back(ReadPiece((*pieces)[i], i, why));
        }
    }
    // The one check for all the reads above that did not return by themselves.
    if (!why.empty()) return fail(why);
    return game;
}

std::string KeptGame::Serialize(const KeptGame& game) {
    // Written by hand, in a fixed order, one piece a line: a reader sees the jar.
    std::string out = "{\n";
    // Each field ends in a comma, so something must always follow it; the pieces list closes the
    // object and is therefore written without this helper.
    const auto field = [&out](const char* key, const std::string& value) {
        out += std::string("  \"") + key + "\": " + value + ",\n";
    };
    const auto number = [](int n) { return std::to_string(n); };
    const auto truth = [](bool b) { return std::string(b ? "true" : "false"); };
    field("format", number(FORMAT));
    // Text goes through Dump for its quotes and escapes, which numbers and truth values do not
    // need.
    field("mode", Dump(Json(game.mode)));
    if (game.mode == DAILY_MODE) field("dailyDate", Dump(Json(game.dailyDate)));
    field("score", number(game.score));
    field("bestAtStart", number(game.bestAtStart));
    field("label", number(game.label));
    field("spawned", number(game.spawned));
    field("next", number(game.next));
    std::string deal = "[";
    // The comma goes before each number but the first: 1, 2, 3 and 4 give [1,2,3,4].
    for (size_t i = 0; i < game.deal.size(); ++i) deal += (i ? "," : "") + std::to_string(game.deal[i]);
    field("deal", deal + "]");
    field("gameOver", truth(game.gameOver));
    field("waiting", game.waiting
                         ? "{\"level\":" + number(game.waiting->level) + ",\"x\":" + Exact(game.waiting->x) + "}"
                         : std::string("null"));
    out += "  \"pieces\": [";
    for (size_t i = 0; i < game.pieces.size(); ++i) {
        const Piece& p = game.pieces[i];
        out += (i ? ",\n    " : "\n    ");
        out += "{\"level\":" + number(p.level) + ",\"x\":" + Exact(p.position.x) + ",\"y\":" + Exact(p.position.y) +
               ",\"angle\":" + Exact(p.rotation) + ",\"vx\":" + Exact(p.velocity.x) + ",\"vy\":" + Exact(p.velocity.y) +
               ",\"spin\":" + Exact(p.spin) + ",\"heart\":" + truth(p.heart) + ",\"landed\":" + truth(p.landed) +
               ",\"dropped\":" + truth(p.dropped) + ",\"lineTime\":" + Exact(p.lineTime) + "}";
    }
    // With no pieces the bracket closes on the same line, giving "pieces": []; otherwise it goes
    // on a line of its own after the last piece.
    out += game.pieces.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}
