/*
 * Fits a picture into a byte budget with two reference codecs and decodes the result, so that the
 * caller can measure the loss. The JPEG side searches over the quality setting, encoding to memory
 * each time, and decodes only the best stream that fitted. The JPEG 2000 side turns the budget
 * into a compression ratio and lowers its aim until the stream is small enough. OpenJPEG does its
 * input and output through callbacks on a shared in-memory buffer. Pictures hold interleaved 8-bit
 * samples, while OpenJPEG keeps one plane per channel, so samples are rearranged on the way in and
 * out.
 */
#include "PeerCodecs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <openjpeg.h>

namespace codecRd {

namespace {

bool jpegEncode(const wkoenc::Picture& picture, int quality, std::vector<uint8_t>* out) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // The standard handler prints a message and exits the process on a fatal error, so control
    // comes back from the libjpeg calls below only when they did not fail that way.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    // A null buffer with size 0 makes libjpeg allocate the output with malloc and enlarge it as
    // needed. The final address and size are stored by jpeg_finish_compress, so they are read only
    // after it, and freeing the buffer is left to this function.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(picture.width);
    cinfo.image_height = JDIMENSION(picture.height);
    cinfo.input_components = picture.channels;
    cinfo.in_color_space = picture.channels == 3 ? JCS_RGB : JCS_GRAYSCALE;
    // The defaults depend on in_color_space, which must be set first. They also reset the tables
    // and coding options, so quality and optimize_coding have to follow.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.optimize_coding = TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    const size_t stride = size_t(picture.width) * picture.channels;
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg's row type is not const, but the compressor only reads the row. next_scanline
        // advances with each write, which moves the row pointer and ends the loop.
        JSAMPROW row = const_cast<JSAMPROW>(&picture.samples[cinfo.next_scanline * stride]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    out->assign(buffer, buffer + size);
    std::free(buffer);
    return true;
}

bool jpegDecode(const std::vector<uint8_t>& stream, wkoenc::Picture* picture) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, stream.data(), (unsigned long)stream.size());
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    // The output size and component count are settled by jpeg_start_decompress, so they are not
    // read before it.
    picture->width = int32_t(cinfo.output_width);
    picture->height = int32_t(cinfo.output_height);
    picture->channels = cinfo.output_components;
    const size_t stride = size_t(picture->width) * picture->channels;
    picture->samples.resize(stride * picture->height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = &picture->samples[cinfo.output_scanline * stride];
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// A growable memory stream for OpenJPEG.
struct Memory {
    // The position is shared by reading, writing, skipping and seeking, and it may stand past the
    // end of bytes after a skip or seek.
    std::vector<uint8_t> bytes;
    size_t position = 0;
};

OPJ_SIZE_T memoryWrite(void* buffer, OPJ_SIZE_T count, void* user) {
    Memory* m = static_cast<Memory*>(user);
    // Grows only when the write passes the end, so a write after seeking back replaces bytes in
    // place. A gap left by a forward skip is filled with zeros.
    if (m->position + count > m->bytes.size()) m->bytes.resize(m->position + count);
    std::memcpy(&m->bytes[m->position], buffer, count);
    m->position += count;
    return count;
}

OPJ_SIZE_T memoryRead(void* buffer, OPJ_SIZE_T count, void* user) {
    Memory* m = static_cast<Memory*>(user);
    // OpenJPEG takes -1 as the end of the stream. Before that a read may be short: with 10 bytes,
    // position 8 and a request for 4, it returns 2.
    if (m->position >= m->bytes.size()) return OPJ_SIZE_T(-1);
    const size_t n = std::min(count, m->bytes.size() - m->position);
    std::memcpy(buffer, &m->bytes[m->position], n);
    m->position += n;
    return n;
}

OPJ_OFF_T memorySkip(OPJ_OFF_T count, void* user) {
    Memory* m = static_cast<Memory*>(user);
    m->position += size_t(count);
    return count;
}

OPJ_BOOL memorySeek(OPJ_OFF_T to, void* user) {
    static_cast<Memory*>(user)->position = size_t(to);
    return OPJ_TRUE;
}

// The stream borrows the Memory: the null free function means that destroying the stream does not
// release it, so the Memory must outlive the stream. For input, bytes must already be filled,
// because their size is passed on here.
opj_stream_t* memoryStream(Memory* m, bool input) {
    opj_stream_t* s = opj_stream_create(1 << 16, input ? OPJ_TRUE : OPJ_FALSE);
    opj_stream_set_user_data(s, m, nullptr);
    opj_stream_set_user_data_length(s, m->bytes.size());
    if (input)
        opj_stream_set_read_function(s, memoryRead);
    else
        opj_stream_set_write_function(s, memoryWrite);
    opj_stream_set_skip_function(s, memorySkip);
    opj_stream_set_seek_function(s, memorySeek);
    return s;
}

bool j2kEncode(const wkoenc::Picture& picture, int64_t maxBytes, std::vector<uint8_t>* out) {
    const int C = picture.channels;
    std::vector<opj_image_cmptparm_t> parts(C);
    for (opj_image_cmptparm_t& p : parts) {
        std::memset(&p, 0, sizeof p);
        // A step of 1 in both directions stores each channel at full resolution, without chroma
        // subsampling.
        p.dx = p.dy = 1;
        p.w = OPJ_UINT32(picture.width);
        p.h = OPJ_UINT32(picture.height);
        p.prec = 8;
    }
    opj_image_t* image =
        opj_image_create(OPJ_UINT32(C), parts.data(), C == 3 ? OPJ_CLRSPC_SRGB : OPJ_CLRSPC_GRAY);
    // opj_image_create sets up the components but not the image's own extent, which the encoder
    // needs to lay out its tiles.
    image->x1 = OPJ_UINT32(picture.width);
    image->y1 = OPJ_UINT32(picture.height);
    const size_t pixels = size_t(picture.width) * picture.height;
    for (int c = 0; c < C; ++c)
        for (size_t i = 0; i < pixels; ++i) image->comps[c].data[i] = picture.samples[i * C + c];

    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    parameters.tcp_numlayers = 1;
    parameters.cp_disto_alloc = 1;
    // The rate is given as raw size over target size: 256 x 256 pixels in three channels with 4096
    // bytes give 196608 / 4096 = 48.
    parameters.tcp_rates[0] = float(double(pixels) * C / double(maxBytes));
    parameters.max_cs_size = int(maxBytes);
    parameters.irreversible = 1;
    parameters.tcp_mct = C == 3 ? 1 : 0;
    int smallest = std::min(picture.width, picture.height);
    parameters.numresolution = 1;
    // Adds resolution levels while the shorter side, halved that many times, is still at least 4,
    // up to 6. A side of 256 reaches 6; a side of 20 stops at 3, because 20 >> 3 is 2.
    while (parameters.numresolution < 6 && (smallest >> parameters.numresolution) >= 4)
        ++parameters.numresolution;

    opj_codec_t* codec = opj_create_compress(OPJ_CODEC_J2K);
    Memory memory;
    opj_stream_t* stream = memoryStream(&memory, false);
    // The chain stops at the first step that fails, but the cleanup below runs either way.
    bool ok = opj_setup_encoder(codec, &parameters, image) &&
              opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
              opj_end_compress(codec, stream);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    *out = std::move(memory.bytes);
    return ok;
}

bool j2kDecode(const std::vector<uint8_t>& bytes, wkoenc::Picture* picture) {
    Memory memory;
    memory.bytes = bytes;
    opj_stream_t* stream = memoryStream(&memory, true);
    opj_codec_t* codec = opj_create_decompress(OPJ_CODEC_J2K);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    opj_image_t* image = nullptr;
    // opj_read_header creates the image, so the pointer stays null if an earlier step fails; the
    // cleanup tests it for that reason.
    bool ok = opj_setup_decoder(codec, &parameters) && opj_read_header(stream, codec, &image) &&
              opj_decode(codec, stream, image) && opj_end_decompress(codec, stream);
    if (ok) {
        const int C = int(image->numcomps);
        picture->width = int32_t(image->comps[0].w);
        picture->height = int32_t(image->comps[0].h);
        picture->channels = C;
        const size_t pixels = size_t(picture->width) * picture->height;
        picture->samples.resize(pixels * C);
        for (int c = 0; c < C; ++c)
            for (size_t i = 0; i < pixels; ++i) {
                const int v = image->comps[c].data[i];
                // Clamps before the cast, which would otherwise wrap: 260 would become 4 instead
                // of 255.
                picture->samples[i * C + c] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
            }
    }
    if (image) opj_image_destroy(image);
    opj_destroy_codec(codec);
    opj_stream_destroy(stream);
    return ok;
}

}  // namespace

// A binary search that relies on the size growing with quality: it tries 50 first, then 75 if that
// fitted or 25 if not, and needs at most 7 encodes for the 100 settings. The stream always holds
// the best fit so far, and it is left untouched when nothing fits.
bool jpegWithin(const wkoenc::Picture& picture, int64_t maxBytes, std::vector<uint8_t>* stream,
                wkoenc::Picture* decoded) {
    int low = 1, high = 100, best = 0;
    std::vector<uint8_t> candidate;
    while (low <= high) {
        const int q = (low + high) / 2;
        jpegEncode(picture, q, &candidate);
        if (int64_t(candidate.size()) <= maxBytes) {
            best = q;
            *stream = candidate;
            low = q + 1;
        } else {
            high = q - 1;
        }
    }
    return best > 0 && jpegDecode(*stream, decoded);
}

// On failure, stream may hold a result that is too large, while decoded is written only after a
// stream has fitted.
bool jpeg2000Within(const wkoenc::Picture& picture, int64_t maxBytes,
                    std::vector<uint8_t>* stream, wkoenc::Picture* decoded) {
    // OpenJPEG's rate control aims at the size but may overshoot it by a few bytes;
    // aim a little lower until the stream fits.
    int64_t aim = maxBytes;
    for (int attempt = 0; attempt < 40; ++attempt) {
        if (!j2kEncode(picture, aim, stream)) return false;
        if (int64_t(stream->size()) <= maxBytes) return j2kDecode(*stream, decoded);
        // Overshoots add up over the attempts: with a budget of 4096, a stream of 4100 lowers the
        // aim to 4092, and a following one of 4097 lowers it to 4091. The limit of 40 attempts
        // ends the loop if the size never comes down.
        aim -= std::max<int64_t>(1, int64_t(stream->size()) - maxBytes);
    }
    return false;
}

}  // namespace codecRd
