#include "engine/audio/AudioClip.h"

#include "engine/assets/Resources.h"
#include "engine/audio/OggVorbis.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

namespace engine {
namespace {

// Built byte by byte, so the data needs no alignment and the host's byte order does not matter.
// The top byte is widened first because shifting it as an int could reach the sign bit.
uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t U16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }

/// Frames a clip of `inFrames` source frames at `rate` has at the mixer's rate.
size_t OutFrames(size_t inFrames, uint32_t rate) {
    if (rate == uint32_t(AudioClip::RATE)) return inFrames;
    const double step = double(rate) / AudioClip::RATE;
    // Rounds up so that the tail of the source is still covered: at half the mixer's rate `step`
    // is 0.5 and 100 source frames become 200; at twice the rate, 101 become 51.
    return inFrames ? size_t(std::ceil(inFrames / step)) : 0;
}

/// The source position of output frame `o` in 32.32 fixed point: off by under a hundredth of
/// a frame after five minutes of sound, and no floating-point division or rounding per sample.
uint64_t SourcePos(size_t o, uint32_t rate) {
    // The upper 32 bits of a position are the source frame and the lower 32 the fraction towards
    // the next one. At half the mixer's rate the step is 0.5, so output frame 3 lies at 1.5.
    const uint64_t stepFixed = (uint64_t(rate) << 32) / uint64_t(AudioClip::RATE);
    return uint64_t(o) * stepFixed;
}

/// The first and last source frames that output frames [o0, o1) read (o1 > o0).
std::pair<size_t, size_t> SourceSpan(size_t o0, size_t o1, size_t inFrames, uint32_t rate) {
    if (rate == uint32_t(AudioClip::RATE)) return {o0, o1 - 1};
    // `inFrames` must not be 0 here, or `inFrames - 1` would wrap around.
    const size_t first = std::min(size_t(SourcePos(o0, rate) >> 32), inFrames - 1);
    // One frame more than the position itself, because interpolation also reads the following
    // frame. At half the mixer's rate, output frames [0, 4) end at position 1.5 and so need source
    // frames 0 to 2.
    const size_t last = std::min(size_t(SourcePos(o1 - 1, rate) >> 32) + 1, inFrames - 1);
    return {first, last};
}

/// Stores output frames [o0, o1) of a clip of `inFrames` interleaved source frames
/// (`sample(i)` reads the i-th source sample, -1..1) at the mixer's rate into `out`: as they
/// are at that rate, else by linear interpolation between the source frames. A whole decode
/// and a streamed chunk go through here alike, so both store the same values.
template <class Sample>
void Convert(Sample sample, size_t inFrames, int ch, uint32_t rate, size_t o0, size_t o1, int16_t* out) {
    if (rate == uint32_t(AudioClip::RATE)) {
        for (size_t i = o0 * ch; i < o1 * ch; ++i) *out++ = AudioClip::ToStored(sample(i));
        return;
    }
    const uint64_t stepFixed = (uint64_t(rate) << 32) / uint64_t(AudioClip::RATE);
    // Adding the integer step repeatedly gives exactly SourcePos(o) for each frame, so a chunk
    // that starts in the middle matches a decode from the beginning.
    uint64_t pos = SourcePos(o0, rate);
    for (size_t o = o0; o < o1; ++o, pos += stepFixed) {
        const size_t i0 = std::min(size_t(pos >> 32), inFrames - 1);
        // Past the last source frame there is nothing to blend towards, so that frame is held.
        const size_t i1 = std::min(i0 + 1, inFrames - 1);
        // The cast keeps the fraction bits only, scaled to 0..1: position 1.5 gives t = 0.5,
        // halfway between source frames 1 and 2.
        const float t = float(uint32_t(pos)) * (1.f / 4294967296.f);
        for (int c = 0; c < ch; ++c) {
            const float a = sample(i0 * ch + c), b = sample(i1 * ch + c);
            *out++ = AudioClip::ToStored(a + (b - a) * t);
        }
    }
}

// Returns false so that a check can report and leave in one statement; `error` may be null when
// the caller does not want the reason.
bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

struct Format {
    int tag = 0; // 1 integer PCM, 3 float
    int channels = 0;
    uint32_t rate = 0;
    int bits = 0;
    // Bytes per frame, all channels together.
    int blockAlign = 0;
};

// `size` is the length the chunk declares, which may exceed the bytes behind `p`; the caller
// supplies the first 40 at most, and nothing beyond byte 25 is read. The size checks come before
// the reads they cover.
bool ReadFormat(const unsigned char* p, uint32_t size, Format& f, std::string* error) {
    if (size < 16) return Fail(error, "format chunk too short");
    f.tag = U16(p);
    f.channels = U16(p + 2);
    f.rate = U32(p + 4);
    f.blockAlign = U16(p + 12);
    f.bits = U16(p + 14);
    if (f.tag == 0xFFFE) { // extensible: the real tag opens the sub-format GUID
        if (size < 40) return Fail(error, "extensible format chunk too short");
        f.tag = U16(p + 24);
    }
    if (f.tag != 1 && f.tag != 3)
        return Fail(error, "unsupported encoding " + std::to_string(f.tag) + " (PCM or float only)");
    if (f.channels < 1 || f.channels > 2)
        return Fail(error, std::to_string(f.channels) + " channels (mono or stereo only)");
    // Besides refusing odd files, this keeps the rate from being 0, which the duration check later
    // divides by.
    if (f.rate < 1000 || f.rate > 384000) return Fail(error, "sample rate " + std::to_string(f.rate) + " out of range");
    const bool intOk = f.tag == 1 && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    const bool floatOk = f.tag == 3 && (f.bits == 32 || f.bits == 64);
    if (!intOk && !floatOk) return Fail(error, std::to_string(f.bits) + "-bit samples are not supported");
    // Later code finds frames with `blockAlign` and samples with `bits / 8`, so the two have to
    // agree: 16-bit stereo must give 4. It also ensures the frame count is never divided by 0.
    if (f.blockAlign != f.channels * (f.bits / 8)) return Fail(error, "block size does not match the format");
    return true;
}

// Expects a format that ReadFormat accepted; other bit depths would end up in the 32-bit integer
// case.
float ReadSample(const unsigned char* p, const Format& f) {
    if (f.tag == 3) {
        if (f.bits == 32) {
            float v;
            uint32_t u = U32(p);
            std::memcpy(&v, &u, 4);
            // NaN has to be caught separately, since clamping would let it through to the integer
            // conversion.
            return std::isfinite(v) ? std::clamp(v, -1.f, 1.f) : 0.f;
        }
        uint64_t u = U32(p) | (uint64_t(U32(p + 4)) << 32);
        double v;
        std::memcpy(&v, &u, 8);
        return std::isfinite(v) ? float(std::clamp(v, -1.0, 1.0)) : 0.f;
    }
    switch (f.bits) {
    case 8:
        return (int(p[0]) - 128) / 128.f; // 8-bit WAV is unsigned
    case 16:
        return int16_t(U16(p)) / 32768.f;
    case 24: {
        // The three bytes go into the top of the word so that the shift back down copies the sign:
        // FF FF FF becomes FFFFFF00 and then -1.
        int32_t v = int32_t(p[0] << 8 | p[1] << 16 | uint32_t(p[2]) << 24) >> 8;
        return v / 8388608.f;
    }
    default:
        // Divided as a double, which holds every 32-bit integer exactly, so rounding happens once,
        // on the way to float.
        return float(int32_t(U32(p)) / 2147483648.0);
    }
}

/// Where a WAV file's samples lie, read from its header.
struct Layout {
    Format fmt;
    // Counted from the start of the file.
    size_t dataOffset = 0;
    size_t dataSize = 0;
    // Whole frames at the file's own rate, before any resampling.
    size_t inFrames = 0;
};

/// Walks the chunks of a WAV file of `fileSize` bytes; `read(pos, n, out)` reads n bytes at
/// pos (false when it cannot).
template <class Read>
bool ReadLayout(size_t fileSize, Read read, Layout& layout, std::string* error) {
    if (fileSize > AudioClip::MAX_FILE_BYTES)
        return Fail(error, "file larger than " + std::to_string(AudioClip::MAX_FILE_BYTES >> 20) + " MiB");
    unsigned char head[12];
    if (fileSize < 12 || !read(0, 12, head) || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0)
        return Fail(error, "not a RIFF/WAVE file");

    bool haveFmt = false, haveData = false;
    size_t pos = 12;
    // Room for a chunk header is checked first, so `avail` below cannot wrap around. Together with
    // the size check on the format chunk this keeps every read inside the file, which the
    // in-memory reader depends on.
    while (pos + 8 <= fileSize) {
        unsigned char chunk[8];
        if (!read(pos, 8, chunk)) return Fail(error, "could not read the file");
        const size_t size = U32(chunk + 4);
        const size_t avail = fileSize - pos - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size > avail) return Fail(error, "format chunk runs past the end of the file");
            unsigned char body[40];
            const size_t n = std::min(size, sizeof body); // the format reads no further
            if (!read(pos + 8, n, body)) return Fail(error, "could not read the file");
            if (!ReadFormat(body, uint32_t(size), layout.fmt, error)) return false;
            haveFmt = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFmt) return Fail(error, "sample data before the format chunk");
            // Writers that stream often leave the size unpatched; take what is there.
            layout.dataOffset = pos + 8;
            // A declared size of FFFFFFFF with 1000 bytes left gives 1000.
            layout.dataSize = std::min(size, avail);
            haveData = true;
            // Whatever follows the sample data is ignored.
            break;
        }
        // A chunk that claims to run past the end leaves nowhere to continue from; the checks
        // after the loop then report what was not found.
        if (size > avail) break;
        pos += 8 + size + (size & 1); // chunks are padded to even sizes
    }
    if (!haveFmt) return Fail(error, "no format chunk");
    if (!haveData) return Fail(error, "no sample data");

    // A trailing partial frame is dropped: 10 bytes of 16-bit stereo make 2 frames.
    layout.inFrames = layout.dataSize / layout.fmt.blockAlign;
    const double seconds = double(layout.inFrames) / layout.fmt.rate;
    if (seconds > AudioClip::MAX_SECONDS)
        return Fail(error, "longer than " + std::to_string(int(AudioClip::MAX_SECONDS)) + " s");
    return true;
}

/// Stores output frames [o0, o1) from `data`, the source bytes from source frame `first` on.
void ConvertFrom(const unsigned char* data, size_t first, const Layout& l, size_t o0, size_t o1, int16_t* out) {
    const Format& fmt = l.fmt;
    // Convert numbers samples from the start of the clip while `data` starts at frame `first`.
    // With first = 100 in stereo, base is 200 and sample 205 is the sixth one in `data`.
    const size_t base = first * fmt.channels;
    const int bytesPer = fmt.bits / 8;
    if (fmt.tag == 1 && fmt.bits == 16) // the common case, without a per-sample format switch
        Convert([data, base](size_t i) { return float(int16_t(U16(data + 2 * (i - base)))) * (1.f / 32768.f); },
                l.inFrames, fmt.channels, fmt.rate, o0, o1, out);
    else
        Convert([&](size_t i) { return ReadSample(data + (i - base) * bytesPer, fmt); }, l.inFrames, fmt.channels,
                fmt.rate, o0, o1, out);
}

/// Reads `n` bytes at `pos` of an open file.
bool ReadFileAt(std::FILE* f, size_t pos, size_t n, unsigned char* out) {
    return std::fseek(f, long(pos), SEEK_SET) == 0 && std::fread(out, 1, n, f) == n;
}

// unique_ptr does not call its deleter for a null pointer, so the result of a failed fopen can be
// held and tested.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

/// The size of an open file; SIZE_MAX when unknown.
size_t FileSize(std::FILE* f) {
    if (std::fseek(f, 0, SEEK_END) != 0) return SIZE_MAX;
    const long size = std::ftell(f);
    return size < 0 ? SIZE_MAX : size_t(size);
}

// Two samples, so that a caller can read a whole frame from it whether the clip is mono or stereo.
constexpr int16_t SILENCE[2] = {0, 0};

std::string FileName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// For a file on disk the stream is opened first even if it is not kept: that reads just the
// header, which is enough to tell the decoded size before deciding whether to load everything.
std::shared_ptr<AudioClip> LoadWav(const AssetSource& s, std::string& error) {
    std::string name = FileName(s.path);
    if (s.diskFile.empty()) return AudioClip::DecodeWav(s.bytes, std::move(name), &error);
    auto stream = AudioClip::OpenWavStream(s.diskFile, name, &error);
    if (!stream) return nullptr;
    // Size after resampling to 16 bits, not the file's size: 1000 stereo frames count as 4000
    // bytes.
    const size_t decodedBytes = stream->frames() * size_t(stream->channels()) * sizeof(int16_t);
    if (decodedBytes >= AudioClip::STREAM_MIN_BYTES) return stream;
    if (auto bytes = s.read(s.file)) return AudioClip::DecodeWav(*bytes, std::move(name), &error);
    error = "could not read the file";
    return nullptr;
}

// The clip may keep the compressed bytes for streaming, so FromOgg gets a vector of its own: a
// copy of the bundle's bytes, or a fresh read of the file.
std::shared_ptr<AudioClip> LoadOgg(const AssetSource& s, std::string& error) {
    std::optional<std::vector<unsigned char>> bytes;
    if (s.diskFile.empty())
        bytes = s.bytes;
    else
        bytes = s.read(s.file);
    if (!bytes) {
        error = "could not read the file";
        return nullptr;
    }
    std::string warning;
    auto clip = AudioClip::FromOgg(std::move(*bytes), FileName(s.path), &error, &warning);
    if (clip && !warning.empty()) Log::Warning("audio: \"" + s.file + "\" " + warning);
    return clip;
}

const bool registered = [] {
    // Files of the asset folder come by path, so that a long WAV file is streamed, not read
    // whole; an Ogg Vorbis file is small and read whole, then decoded as it plays.
    Resources::RegisterLoader<AudioClip>(
        {".wav", ".ogg"},
        [](const AssetSource& s) -> std::shared_ptr<AudioClip> {
            std::string error;
            std::shared_ptr<AudioClip> clip = s.extension == ".ogg" ? LoadOgg(s, error) : LoadWav(s, error);
            if (!clip) Log::Error("audio: refused \"" + s.file + "\": " + error);
            return clip;
        },
        AssetBytes::OnDisk);
    Resources::RegisterStandIn<AudioClip>(
        [](const std::string& path) {
            const size_t slash = path.find_last_of('/');
            return AudioClip::StandIn(slash == std::string::npos ? path : path.substr(slash + 1));
        },
        [](AudioClip& standIn, const std::shared_ptr<AudioClip>& arrived) {
            if (arrived)
                standIn = std::move(*arrived);
            else
                standIn = AudioClip(); // no sound, and no longer pending
        });
    return true;
}();

} // namespace

// What a streamed clip needs between calls. The source is either `file` with `layout`, or `ogg`
// with `vorbis`; a null `vorbis` means WAV.
struct AudioClip::Stream {
    struct Chunk {
        size_t index = SIZE_MAX; // which STREAM_CHUNK_FRAMES frames it holds; SIZE_MAX: none
        // Value of `uses` at the last access; 0 marks a buffer never used, which makes it the
        // first to be filled.
        uint64_t used = 0;
        std::vector<int16_t> samples;
    };
    Chunk chunks[STREAM_CHUNKS];
    // Shortcut for consecutive frames, which mostly fall in the same chunk. It points into
    // `chunks`, so a Stream must stay where it was allocated.
    Chunk* last = nullptr;
    uint64_t uses = 0;
    // Nothing resets this.
    bool failed = false;
    // Chunk indexes are computed from this, so it must be settled before the first frame is asked
    // for; a later change would make cached chunks stand for other frames.
    size_t chunkFrames = STREAM_CHUNK_FRAMES;
    // A WAV file, read again for each chunk.
    std::string file;
    Layout layout;
    std::vector<unsigned char> bytes; // the source bytes of the chunk being decoded
    // An Ogg Vorbis file: its bytes, and the decoder reading them.
    std::vector<unsigned char> ogg;
    // Declared after `ogg`, so it is destroyed before the bytes it reads.
    std::unique_ptr<OggVorbisDecoder> vorbis;

    /// Decodes output frames [o0, o1) into `out`; false with the reason when it cannot.
    bool DecodeWav(size_t o0, size_t o1, int channels, std::vector<int16_t>& out, std::string& why);
    bool DecodeOgg(size_t o0, size_t o1, int channels, std::vector<int16_t>& out, std::string& why);
};

bool AudioClip::Stream::DecodeWav(size_t o0, size_t o1, int channels, std::vector<int16_t>& out, std::string& why) {
    const Layout& l = layout;
    // A chunk's output frames may need a different number of source frames, so the span to read is
    // worked out first.
    const auto [firstRead, lastRead] = SourceSpan(o0, o1, l.inFrames, l.fmt.rate);
    bytes.resize((lastRead - firstRead + 1) * l.fmt.blockAlign);
    // Opened for each chunk and closed on return, so no file handle stays open between chunks; the
    // file has to remain at its path while the clip plays.
    File f(std::fopen(file.c_str(), "rb"));
    if (!f || !ReadFileAt(f.get(), l.dataOffset + firstRead * l.fmt.blockAlign, bytes.size(), bytes.data())) {
        why = f ? "its file was cut short" : "its file is gone";
        return false;
    }
    out.resize((o1 - o0) * channels);
    ConvertFrom(bytes.data(), firstRead, l, o0, o1, out.data());
    return true;
}

bool AudioClip::Stream::DecodeOgg(size_t o0, size_t o1, int channels, std::vector<int16_t>& out, std::string& why) {
    out.resize((o1 - o0) * channels);
    // Playing straight on finds the decoder already at `o0`; only a jump, such as a restart, costs
    // a seek.
    if (vorbis->position() != o0 && !vorbis->Seek(o0)) {
        why = "its file is damaged (no page to start from at frame " + std::to_string(o0) + ")";
        return false;
    }
    const size_t got = vorbis->Read(out.data(), o1 - o0);
    if (got < o1 - o0) {
        // Whole seconds into the sound: at 44100 frames per second, o0 = 88200 and got = 0 report
        // 2 s.
        why = "its file is damaged at " + std::to_string((o0 + got) / size_t(vorbis->rate())) + " s";
        return false;
    }
    return true;
}

// Defaulted down here, where Stream is a complete type, as deleting the one a clip owns requires.
AudioClip::AudioClip() = default;
AudioClip::~AudioClip() = default;
AudioClip& AudioClip::operator=(AudioClip&& other) noexcept = default;

// Holds neither samples nor a stream until the registered fill function assigns the arrived clip,
// or an empty one, over it.
std::shared_ptr<AudioClip> AudioClip::StandIn(std::string name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    clip->pending_ = true;
    return clip;
}

// Can become true only for streamed clips, and only once a chunk has failed; a clip decoded whole
// reports its errors at load time.
bool AudioClip::Failed() const { return stream_ && stream_->failed; }

std::shared_ptr<AudioClip> AudioClip::DecodeWav(std::span<const unsigned char> bytes, std::string name,
                                                std::string* error) {
    Layout l;
    // Has no bounds check of its own; ReadLayout asks only for ranges inside the given size.
    auto read = [&](size_t pos, size_t n, unsigned char* out) {
        std::memcpy(out, bytes.data() + pos, n);
        return true;
    };
    if (!ReadLayout(bytes.size(), read, l, error)) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    clip->channels_ = l.fmt.channels;
    clip->frames_ = OutFrames(l.inFrames, l.fmt.rate);
    clip->samples_.resize(clip->frames_ * clip->channels_);
    // An empty data chunk is not an error: it gives a clip of 0 frames, and the conversion, which
    // needs at least one source frame, is skipped.
    if (clip->frames_) ConvertFrom(bytes.data() + l.dataOffset, 0, l, 0, clip->frames_, clip->samples_.data());
    return clip;
}

// Reads the header only; the samples are fetched later through the stored path.
std::shared_ptr<AudioClip> AudioClip::OpenWavStream(std::string file, std::string name, std::string* error) {
    File f(std::fopen(file.c_str(), "rb"));
    if (!f) {
        Fail(error, "could not open the file");
        return nullptr;
    }
    const size_t size = FileSize(f.get());
    // Handled before the header walk, which would otherwise report the unknown size as a file that
    // is too large.
    if (size == SIZE_MAX) {
        Fail(error, "could not read the file");
        return nullptr;
    }
    auto stream = std::make_unique<Stream>();
    auto read = [&](size_t pos, size_t n, unsigned char* out) { return ReadFileAt(f.get(), pos, n, out); };
    if (!ReadLayout(size, read, stream->layout, error)) return nullptr;
    stream->file = std::move(file);
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    clip->channels_ = stream->layout.fmt.channels;
    clip->frames_ = OutFrames(stream->layout.inFrames, stream->layout.fmt.rate);
    clip->stream_ = std::move(stream);
    return clip;
}

// Returns one frame, `channels_` samples, for `frame` below `frames_`. The pointer lasts until its
// buffer is reused for another chunk. Calls change the stream's state without a lock, so two on
// the same clip must not overlap.
const int16_t* AudioClip::StreamFrame(size_t frame) {
    Stream& st = *stream_;
    if (st.failed) return SILENCE;
    const size_t index = frame / st.chunkFrames;
    Stream::Chunk* chunk = st.last && st.last->index == index ? st.last : nullptr;
    for (size_t i = 0; !chunk && i < STREAM_CHUNKS; ++i)
        if (st.chunks[i].index == index) chunk = &st.chunks[i];
    if (!chunk) {
        // Decode the chunk into the buffer used longest ago.
        chunk = &st.chunks[0];
        for (Stream::Chunk& c : st.chunks)
            if (c.used < chunk->used) chunk = &c;
        // The last chunk is usually shorter: with 10000 frames in chunks of 4096, index 2 covers
        // 8192 to 10000.
        const size_t o0 = index * st.chunkFrames, o1 = std::min(o0 + st.chunkFrames, frames_);
        std::string why;
        // The buffer is about to be overwritten, so it must stop answering to its old index; it
        // gets the new one only after a full decode.
        chunk->index = SIZE_MAX;
        if (!(st.vorbis ? st.DecodeOgg(o0, o1, channels_, chunk->samples, why)
                        : st.DecodeWav(o0, o1, channels_, chunk->samples, why))) {
            // Set before returning so that the error is logged once rather than for every frame
            // that follows.
            st.failed = true;
            Log::Error("audio: \"" + name_ + "\" stops: " + why);
            return SILENCE;
        }
        chunk->index = index;
    }
    chunk->used = ++st.uses;
    st.last = chunk;
    // With chunks of 4096, frame 9000 is frame 808 of chunk 2, which in stereo starts at sample
    // 1616.
    return &chunk->samples[(frame - index * st.chunkFrames) * channels_];
}

std::shared_ptr<AudioClip> AudioClip::FromOgg(std::vector<unsigned char> bytes, std::string name, std::string* error,
                                              std::string* warning) {
    if (bytes.size() > MAX_FILE_BYTES) {
        Fail(error, "file larger than " + std::to_string(MAX_FILE_BYTES >> 20) + " MiB");
        return nullptr;
    }
    auto stream = std::make_unique<Stream>();
    // The bytes move to their final place before the decoder opens them; handing the Stream over
    // later moves only the pointer, so they stay put.
    stream->ogg = std::move(bytes);
    stream->vorbis = OggVorbisDecoder::Open(stream->ogg, error);
    if (!stream->vorbis) return nullptr;
    OggVorbisDecoder& v = *stream->vorbis;
    if (double(v.frames()) / v.rate() > MAX_SECONDS) {
        Fail(error, "longer than " + std::to_string(int(MAX_SECONDS)) + " s");
        return nullptr;
    }
    if (v.cutShort() && warning)
        *warning = "is cut short: it plays the first " + std::to_string(v.frames() / size_t(v.rate())) + " s";
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    clip->channels_ = v.channels();
    // No resampling happens on this path: frames, seeks and chunk indexes all count at this rate.
    clip->rate_ = v.rate();
    clip->frames_ = v.frames();
    if (clip->frames_ * size_t(clip->channels_) * sizeof(int16_t) >= STREAM_MIN_BYTES) {
        stream->chunkFrames = STREAM_OGG_CHUNK_FRAMES;
        clip->stream_ = std::move(stream);
        return clip;
    }
    // A small clip is decoded at once, and the compressed bytes go with `stream` on return. Damage
    // therefore refuses the whole clip here, while a streamed one plays up to the damaged chunk.
    clip->samples_.resize(clip->frames_ * size_t(clip->channels_));
    const size_t got = v.Read(clip->samples_.data(), clip->frames_);
    if (got < clip->frames_) {
        Fail(error, "damaged at " + std::to_string(got / size_t(clip->rate_)) + " s");
        return nullptr;
    }
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int channels, std::vector<float> samples) {
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    // Any count other than 2 is taken as mono.
    clip->channels_ = channels == 2 ? 2 : 1;
    // Drops an incomplete last frame: 7 stereo samples become 6, that is 3 frames.
    const size_t count = samples.size() - samples.size() % clip->channels_;
    clip->samples_.resize(count);
    for (size_t i = 0; i < count; ++i) clip->samples_[i] = AudioClip::ToStored(samples[i]);
    clip->frames_ = count / clip->channels_;
    return clip;
}

} // namespace engine
