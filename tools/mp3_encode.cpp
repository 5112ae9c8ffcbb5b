// EncodeMp3 on libmp3lame: encode in blocks, flush, then write the LAME tag
// frame over the placeholder that starts the file.

#include "mp3_encode.h"

#include <lame/lame.h>

#include <cstdio>
#include <vector>

// Once the file is open, ok carries the first failure past the remaining stages to one shared
// cleanup, so a failed run can leave a partial file at path.
bool EncodeMp3(const char* path, const float* interleaved, uint32_t frames, int kbps) {
    lame_global_flags* lame = lame_init();
    if (!lame) return false;
    lame_set_in_samplerate(lame, 44100);
    lame_set_out_samplerate(lame, 44100);
    lame_set_num_channels(lame, 2);
    lame_set_mode(lame, JOINT_STEREO);
    lame_set_brate(lame, kbps);
    lame_set_quality(lame, 5);
    lame_set_lowpassfreq(lame, 20000);
    lame_set_bWriteVbrTag(lame, 1);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return false;
    }
    FILE* file = std::fopen(path, "wb");
    if (!file) {
        lame_close(lame);
        return false;
    }
    constexpr int block = 8192;
    // LAME's worst case for one call, 1.25 bytes per frame plus 7200: 17440 bytes here.
    std::vector<unsigned char> out(size_t(1.25 * block + 7200));
    bool ok = true;
    for (uint32_t at = 0; at < frames && ok; at += block) {
        // The last block may be short: 10000 frames go in as 8192, then 1808.
        const int n = int(frames - at < block ? frames - at : block);
        const int bytes = lame_encode_buffer_interleaved_ieee_float(
            lame, interleaved + size_t(at) * 2, n, out.data(), int(out.size()));
        // Zero bytes is success, since the encoder may hold samples back; negative values are
        // errors.
        ok = bytes >= 0 && std::fwrite(out.data(), 1, size_t(bytes), file) == size_t(bytes);
    }
    if (ok) {
        const int bytes = lame_encode_flush(lame, out.data(), int(out.size()));
        ok = bytes >= 0 && std::fwrite(out.data(), 1, size_t(bytes), file) == size_t(bytes);
    }
    if (ok) {
        // A result larger than the buffer means nothing was copied, hence the upper check.
        const size_t tagBytes = lame_get_lametag_frame(lame, out.data(), out.size());
        ok = tagBytes > 0 && tagBytes <= out.size() && std::fseek(file, 0, SEEK_SET) == 0 &&
             std::fwrite(out.data(), 1, tagBytes, file) == tagBytes;
    }
    // Closing comes first in the expression so that it runs even after a failure.
    ok = std::fclose(file) == 0 && ok;
    lame_close(lame);
    return ok;
}
