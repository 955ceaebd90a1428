#include "engine/audio/OggVorbis.h"

#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cstring>

// The decoder reads memory only; its warnings are stb's own (a system header).
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb_vorbis.h>

namespace engine {
namespace {

constexpr size_t PAGE_HEADER_BYTES = 27;
/// Decoded floats read at a time, on the stack (16 kB).
constexpr size_t FLOAT_CHUNK_SAMPLES = 4096;
constexpr unsigned char END_OF_STREAM = 0x04;

/// Whether the file's last Ogg page is whole and ends the stream (a file cut short ends
/// inside a page, or after one that is not the last).
bool EndsWithLastPage(std::span<const unsigned char> b) {
    for (size_t at = b.size() >= PAGE_HEADER_BYTES ? b.size() - PAGE_HEADER_BYTES + 1 : 0; at-- > 0;) {
        if (std::memcmp(b.data() + at, "OggS", 4) != 0) continue;
        const size_t segments = b[at + 26];
        const size_t table = at + PAGE_HEADER_BYTES;
        if (table + segments > b.size()) return false;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += b[table + i];
        return table + segments + body == b.size() && (b[at + 5] & END_OF_STREAM);
    }
    return false;
}

uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

/// The first `limit` bytes of the stream's second packet (its comments), gathered across pages.
std::vector<unsigned char> SecondPacket(std::span<const unsigned char> b, size_t limit) {
    std::vector<unsigned char> packet;
    int index = 0; // of the packet the next segment belongs to
    for (size_t at = 0; at + PAGE_HEADER_BYTES <= b.size() && std::memcmp(b.data() + at, "OggS", 4) == 0;) {
        const size_t segments = b[at + 26], table = at + PAGE_HEADER_BYTES;
        if (table + segments > b.size()) break;
        size_t body = table + segments;
        for (size_t i = 0; i < segments; ++i) {
            const size_t len = b[table + i];
            if (body + len > b.size()) return packet;
            if (index == 1) {
                const size_t take = std::min(len, limit - std::min(limit, packet.size()));
                packet.insert(packet.end(), b.begin() + long(body), b.begin() + long(body + take));
            }
            body += len;
            if (len < 255 && ++index == 2) return packet; // a segment under 255 bytes ends a packet
        }
        at = body;
    }
    return packet;
}

/// Whether the comment header's lengths lie inside it. stb_vorbis allocates and writes what
/// they claim (a length of 2^32 - 1 writes before the block), so a file whose comments do not
/// fit, or take more than a megabyte, is refused before it reads them.
bool CommentsFit(std::span<const unsigned char> b) {
    const std::vector<unsigned char> c = SecondPacket(b, 1u << 20);
    size_t at = 7; // the packet's type and "vorbis"
    auto fits = [&](uint64_t each) {
        if (at + 4 > c.size()) return false;
        const uint64_t n = U32(c.data() + at);
        at += 4;
        if (n > (c.size() - at) / each) return false;
        if (each == 1) at += size_t(n);
        return true;
    };
    if (!fits(1)) return false; // the vendor's name
    if (at + 4 > c.size()) return false;
    const uint64_t count = U32(c.data() + at);
    if (!fits(4)) return false; // at least four bytes a comment
    for (uint64_t i = 0; i < count; ++i)
        if (!fits(1)) return false;
    return true;
}

std::string Reason(int code) {
    switch (code) {
    case VORBIS_outofmem:
        return "its headers ask for more memory than a sound may take";
    case VORBIS_unexpected_eof:
        return "it ends inside its headers";
    case VORBIS_ogg_skeleton_not_supported:
    case VORBIS_missing_capture_pattern:
    case VORBIS_invalid_first_page:
        return "no Vorbis stream in it, or it ends inside its headers";
    default:
        return "damaged Vorbis headers (stb_vorbis error " + std::to_string(code) + ")";
    }
}

} // namespace

bool OggVorbisDecoder::LooksLikeOgg(std::span<const unsigned char> bytes) {
    return bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
}

std::unique_ptr<OggVorbisDecoder> OggVorbisDecoder::Open(std::span<const unsigned char> bytes, std::string* error) {
    auto fail = [&](std::string why) -> std::unique_ptr<OggVorbisDecoder> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (!LooksLikeOgg(bytes)) return fail("not an Ogg file");
    if (bytes.size() > size_t(INT32_MAX)) return fail("file too large");
    if (!CommentsFit(bytes)) return fail("its comment header is damaged or cut short");
    std::unique_ptr<OggVorbisDecoder> d(new OggVorbisDecoder());
    d->arena_.resize(ARENA_BYTES);
    const stb_vorbis_alloc arena{d->arena_.data(), int(d->arena_.size())};
    int code = 0;
    d->vorbis_ = stb_vorbis_open_memory(bytes.data(), int(bytes.size()), &code, &arena);
    if (!d->vorbis_) return fail(Reason(code));
    const stb_vorbis_info info = stb_vorbis_get_info(d->vorbis_);
    if (info.channels < 1 || info.channels > 2)
        return fail(std::to_string(info.channels) + " channels (mono or stereo only)");
    if (info.sample_rate < 1000 || info.sample_rate > 384000)
        return fail("sample rate " + std::to_string(info.sample_rate) + " out of range");
    d->channels_ = info.channels;
    d->rate_ = int(info.sample_rate);
    d->frames_ = stb_vorbis_stream_length_in_samples(d->vorbis_);
    if (d->frames_ == 0) return fail("no sound in it, or its last page is unreadable");
    d->cutShort_ = !EndsWithLastPage(bytes);
    // Finding the length read the end of the file: start again from the first frame.
    if (!stb_vorbis_seek_start(d->vorbis_)) return fail("its first page is unreadable");
    return d;
}

OggVorbisDecoder::~OggVorbisDecoder() {
    if (vorbis_) stb_vorbis_close(vorbis_);
}

size_t OggVorbisDecoder::Read(int16_t* out, size_t count) {
    size_t done = 0;
    count = std::min(count, frames_ - std::min(frames_, position_));
    float chunk[FLOAT_CHUNK_SAMPLES];
    const size_t chunkFrames = FLOAT_CHUNK_SAMPLES / size_t(channels_);
    while (done < count) {
        // Whole frames at a time; the decoder keeps what a packet gave beyond them.
        const size_t ask = std::min(count - done, chunkFrames);
        const int got =
            stb_vorbis_get_samples_float_interleaved(vorbis_, channels_, chunk, int(ask * size_t(channels_)));
        if (got <= 0) break;
        int16_t* to = out + done * size_t(channels_);
        for (size_t i = 0; i < size_t(got) * size_t(channels_); ++i) to[i] = AudioClip::ToStored(chunk[i]);
        done += size_t(got);
    }
    position_ += done;
    return done;
}

bool OggVorbisDecoder::Seek(size_t frame) {
    if (frame >= frames_) return false;
    const bool ok = frame == 0 ? stb_vorbis_seek_start(vorbis_) != 0 : stb_vorbis_seek(vorbis_, unsigned(frame)) != 0;
    position_ = ok ? frame : frames_;
    return ok;
}

} // namespace engine
