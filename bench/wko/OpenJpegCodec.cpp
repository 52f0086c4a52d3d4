/*
 * Compresses 8-bit interleaved pictures to raw JPEG 2000 codestreams and back through OpenJPEG,
 * without touching the disk. OpenJPEG pulls and pushes bytes through four callbacks that share one
 * MemoryFile, a cursor over a byte vector. Encoding splits the samples into one plane per channel,
 * and decoding interleaves them again. A search on top of the encoder adjusts the compression
 * ratio until the result lands near a wanted byte count. Failure shows as an empty vector from
 * encoding and as false from decoding.
 */
#include "OpenJpegCodec.h"

#include <openjpeg.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace wkoBench {

namespace {

// The bytes behind an OpenJPEG stream: read from `input`, or written into `output`.
struct MemoryFile {
    // Exactly one of the two pointers is set: size() falls back to `output` without checking it.
    const std::vector<uint8_t>* input;
    std::vector<uint8_t>* output;
    // May lie beyond the end after a skip or seek; a read there reports the end, a write fills the
    // gap with zeros.
    size_t position;
    size_t size() const { return input ? input->size() : output->size(); }
};

OPJ_SIZE_T readMemory(void* buffer, OPJ_SIZE_T size, void* user) {
    MemoryFile* f = static_cast<MemoryFile*>(user);
    // OpenJPEG takes -1, not 0, as the end of the stream.
    if (!f->input || f->position >= f->input->size()) return static_cast<OPJ_SIZE_T>(-1);
    const size_t n = std::min(static_cast<size_t>(size), f->input->size() - f->position);
    std::memcpy(buffer, f->input->data() + f->position, n);
    f->position += n;
    return n;
}

OPJ_SIZE_T writeMemory(void* buffer, OPJ_SIZE_T size, void* user) {
    MemoryFile* f = static_cast<MemoryFile*>(user);
    if (!f->output) return static_cast<OPJ_SIZE_T>(-1);
    // Grows only when the write passes the end, so after a seek back the bytes are overwritten in
    // place and the tail stays.
    if (f->position + size > f->output->size()) f->output->resize(f->position + size);
    std::memcpy(f->output->data() + f->position, buffer, size);
    f->position += size;
    return size;
}

OPJ_OFF_T skipMemory(OPJ_OFF_T offset, void* user) {
    MemoryFile* f = static_cast<MemoryFile*>(user);
    const OPJ_OFF_T target = static_cast<OPJ_OFF_T>(f->position) + offset;
    if (target < 0) return -1;
    f->position = static_cast<size_t>(target);
    return offset;
}

OPJ_BOOL seekMemory(OPJ_OFF_T offset, void* user) {
    MemoryFile* f = static_cast<MemoryFile*>(user);
    if (offset < 0) return OPJ_FALSE;
    f->position = static_cast<size_t>(offset);
    return OPJ_TRUE;
}

// The stream keeps a bare pointer to `file` and, with no free function given, never releases it,
// so `file` must outlive the stream.
opj_stream_t* memoryStream(MemoryFile* file, bool input) {
    opj_stream_t* stream = opj_stream_create(1 << 16, input ? OPJ_TRUE : OPJ_FALSE);
    if (!stream) return nullptr;
    opj_stream_set_user_data(stream, file, nullptr);
    opj_stream_set_user_data_length(stream, file->size());
    opj_stream_set_read_function(stream, readMemory);
    opj_stream_set_write_function(stream, writeMemory);
    opj_stream_set_skip_function(stream, skipMemory);
    opj_stream_set_seek_function(stream, seekMemory);
    return stream;
}

}  // namespace

// `ratio` is raw size over coded size: 10 asks for about a tenth of the bytes.
std::vector<uint8_t> encodeJ2k(const Pixels& picture, double ratio) {
    std::vector<uint8_t> out;
    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    parameters.tcp_numlayers = 1;
    parameters.tcp_rates[0] = static_cast<float>(ratio);
    // Makes the encoder allocate its bits by the rate set in tcp_rates.
    parameters.cp_disto_alloc = 1;
    parameters.irreversible = 1;
    // The colour transform mixes three components, so it is on only for three-channel pictures.
    parameters.tcp_mct = picture.channels == 3 ? 1 : 0;

    std::vector<opj_image_cmptparm_t> components(static_cast<size_t>(picture.channels));
    for (auto& c : components) {
        std::memset(&c, 0, sizeof c);
        c.dx = c.dy = 1;
        c.w = static_cast<OPJ_UINT32>(picture.width);
        c.h = static_cast<OPJ_UINT32>(picture.height);
        c.prec = 8;
    }
    opj_image_t* image = opj_image_create(static_cast<OPJ_UINT32>(picture.channels), components.data(),
                                          picture.channels == 3 ? OPJ_CLRSPC_SRGB : OPJ_CLRSPC_GRAY);
    if (!image) return out;
    // opj_image_create leaves the image's extent at zero; the encoder takes the picture area from
    // it.
    image->x1 = static_cast<OPJ_UINT32>(picture.width);
    image->y1 = static_cast<OPJ_UINT32>(picture.height);
    const size_t pixels = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
    for (int32_t c = 0; c < picture.channels; ++c)
        for (size_t i = 0; i < pixels; ++i) image->comps[c].data[i] = picture.samples[i * static_cast<size_t>(picture.channels) + c];

    opj_codec_t* codec = opj_create_compress(OPJ_CODEC_J2K);
    MemoryFile file = {nullptr, &out, 0};
    opj_stream_t* stream = memoryStream(&file, false);
    const bool ok = codec && stream && opj_setup_encoder(codec, &parameters, image) &&
                    opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
                    opj_end_compress(codec, stream);
    if (stream) opj_stream_destroy(stream);
    if (codec) opj_destroy_codec(codec);
    opj_image_destroy(image);
    // Drops a partly written codestream, so that empty means failure.
    if (!ok) out.clear();
    return out;
}

// Corrects the ratio by the size error, for up to eight tries. With 30,000 raw bytes and a target
// of 3,000 it starts at 10; a result of 3,300 is 1.1 times too big, so the next try uses 11. The
// closest result wins, even if a later try fails.
std::vector<uint8_t> encodeJ2kNear(const Pixels& picture, size_t targetBytes) {
    const double raw = double(picture.width) * picture.height * picture.channels;
    double ratio = raw / double(targetBytes);
    std::vector<uint8_t> best;
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::vector<uint8_t> coded = encodeJ2k(picture, ratio);
        if (coded.empty()) break;
        const double off = double(coded.size()) / double(targetBytes);
        if (best.empty() || std::fabs(off - 1) < std::fabs(double(best.size()) / double(targetBytes) - 1))
            best = coded;
        if (std::fabs(off - 1) < 0.02) break;
        ratio *= off;
    }
    return best;
}

// `picture` is written only after the whole decode succeeded; on failure it keeps its old
// contents.
bool decodeJ2k(const std::vector<uint8_t>& codestream, Pixels* picture) {
    MemoryFile file = {&codestream, nullptr, 0};
    opj_codec_t* codec = opj_create_decompress(OPJ_CODEC_J2K);
    opj_stream_t* stream = memoryStream(&file, true);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    opj_image_t* image = nullptr;
    bool ok = codec && stream && opj_setup_decoder(codec, &parameters) && opj_read_header(stream, codec, &image) &&
              opj_decode(codec, stream, image) && opj_end_decompress(codec, stream);
    if (ok) {
        picture->width = static_cast<int32_t>(image->x1 - image->x0);
        picture->height = static_cast<int32_t>(image->y1 - image->y0);
        picture->channels = static_cast<int32_t>(image->numcomps);
        const size_t pixels = static_cast<size_t>(picture->width) * static_cast<size_t>(picture->height);
        picture->samples.resize(pixels * image->numcomps);
        for (OPJ_UINT32 c = 0; c < image->numcomps; ++c) {
            const OPJ_INT32* data = image->comps[c].data;
            for (size_t i = 0; i < pixels; ++i) {
                const OPJ_INT32 v = data[i];
                // Clamps before narrowing, as a plain cast would wrap: 260 is stored as 255, not
                // 4.
                picture->samples[i * image->numcomps + c] = static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
            }
        }
    }
    // Reading the header may already have created the image when a later step fails, so it is
    // freed whatever `ok` says.
    if (image) opj_image_destroy(image);
    if (stream) opj_stream_destroy(stream);
    if (codec) opj_destroy_codec(codec);
    return ok;
}

}  // namespace wkoBench
