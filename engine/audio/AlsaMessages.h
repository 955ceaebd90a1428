#pragma once
// While alive, ALSA's own error printing (the "ALSA lib ..." lines it writes to stderr when
// SDL probes a machine without a sound card) is collected instead of printed; the default
// printing comes back afterwards. Does nothing where ALSA is not there (other systems, or
// libasound not installed).

#include <string>
#include <vector>

namespace engine {

class AlsaMessages {
public:
    AlsaMessages();
    ~AlsaMessages();
    AlsaMessages(const AlsaMessages&) = delete;
    AlsaMessages& operator=(const AlsaMessages&) = delete;

    /// What ALSA reported so far, one message per entry.
    const std::vector<std::string>& lines() const;

private:
    [[maybe_unused]] bool installed_ = false; // unused where ALSA is not there
};

} // namespace engine
