/*
 * Checks that the embedded keypad JPEG decodes to the expected drawing, that other JPEG layouts
 * decode to RGB, and that oversized or damaged input yields an empty result. Fixtures come from
 * two sources: pictures encoded here from stated pixels, and copies of the embedded asset that are
 * cut or altered. The header walk finds the offsets at which those copies are cut or patched, so
 * these cases depend on the asset keeping a baseline frame header.
 */
#include "gui/KeypadPicture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

using TBytes = std::vector<unsigned char>;

const TBytes Asset(KeypadJpeg, KeypadJpeg + KeypadJpeg_Size);

// Offset of the first segment with this marker among the headers before the scan data, or -1.
long FindSegment(const TBytes& bytes, unsigned char marker) {
    // Offset 2 skips the start-of-image marker. A segment is 0xFF, the marker, then a big-endian
    // length that counts its own two bytes but not the marker: a segment at 2 with length 16 puts
    // the next at 2 + 2 + 16 = 20.
    std::size_t at = 2;
    while (at + 4 <= bytes.size() && bytes[at] == 0xFF) {
        if (bytes[at + 1] == marker) {
            return static_cast<long>(at);
        }
        // Entropy-coded data after the scan header has no lengths to step over, so the walk ends
        // here. The match is tested first, so that a search for 0xDA itself still returns its
        // offset.
        if (bytes[at + 1] == 0xDA) {
            break;
        }
        at += 2 + (bytes[at + 2] << 8 | bytes[at + 3]);
    }
    return -1;
}

enum class EScans { Baseline, Progressive, TooMany };

// Test-side encoder, so that each fixture states its own pixels instead of shipping opaque bytes.
TBytes EncodeJpeg(int width, int height, int components, const TBytes& samples,
                  EScans scans = EScans::Baseline) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer, libjpeg allocates the memory itself; buffer and size are final only
    // after jpeg_finish_compress, and the caller must free the buffer.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    // Reads in_color_space to choose the stored colour space and clears any scan script, so it
    // must come after the former is set and before a script is installed.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    // Declared outside the branches because info keeps a bare pointer to its data until
    // compression ends.
    std::vector<jpeg_scan_info> script;
    if (scans == EScans::Progressive) {
        jpeg_simple_progression(&info);
    } else if (scans == EScans::TooMany) {
        // A valid progression that spends two scans on every AC coefficient of every component.
        script.push_back({components, {0, 1, 2, 0}, 0, 0, 0, 0});
        // Pass 0 sends each coefficient without its lowest bit, pass 1 adds that bit. With three
        // components this makes 1 + 2 x 3 x 63 = 379 scans.
        for (int refine = 0; refine < 2; ++refine) {
            for (int component = 0; component < components; ++component) {
                for (int k = 1; k < 64; ++k) {
                    script.push_back({1, {component, 0, 0, 0}, k, k, refine, 1 - refine});
                }
            }
        }
        info.scan_info = script.data();
        info.num_scans = static_cast<int>(script.size());
    }
    jpeg_start_compress(&info, TRUE);
    const std::size_t stride = static_cast<std::size_t>(width) * components;
    while (info.next_scanline < info.image_height) {
        auto row = const_cast<JSAMPROW>(samples.data() + stride * info.next_scanline);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    TBytes bytes(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}

// 32 x 16: the left half pure red, the right half pure blue.
TBytes RedBlue() {
    const unsigned char red[] = {255, 0, 0}, blue[] = {0, 0, 255};
    TBytes samples;
    for (int pixel = 0; pixel < 32 * 16; ++pixel) {
        // The remainder is the column: pixel 47 is column 15 and red, pixel 48 is column 16 and
        // blue.
        const unsigned char* colour = pixel % 32 < 16 ? red : blue;
        samples.insert(samples.end(), colour, colour + 3);
    }
    return samples;
}

TEST(KeypadPictureTest, EmbeddedAssetIsTheKeypadDrawing) {
    const QImage picture = KeypadPicture();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(250, 342));
    EXPECT_EQ(picture.format(), QImage::Format_RGB888);

    TRgbImage raw;
    ASSERT_TRUE(DecodeJpeg(KeypadJpeg, KeypadJpeg_Size, raw));
    // Rows are packed without padding: 250 x 342 x 3 = 256500 bytes.
    EXPECT_EQ(raw.Pixels.size(), std::size_t{250} * 342 * 3);

    auto grey = [&](int x, int y) { return qGray(picture.pixel(x, y)); };
    // The corners lie in the margin, (85, 171) where a column gap crosses a row gap, and (125, 88)
    // between the first two rows of keys.
    for (auto [x, y] : {std::pair{0, 0}, {249, 0}, {0, 341}, {249, 341}, {85, 171}, {125, 88}}) {
        EXPECT_GT(grey(x, y), 245) << "background at " << x << "," << y;
    }
    // Keys are 70 x 73 from (10, 10), 10 apart: probe each key's left outline and its face.
    for (int key = 0; key < 12; ++key) {
        // Key 7 is in column 1, row 2: left is 10 + 80 = 90 and middle is 10 + 166 + 36 = 212.
        const int left = 10 + key % 3 * 80;
        const int middle = 10 + key / 3 * 83 + 36;
        EXPECT_LT(grey(left, middle), 90) << "outline of key " << key;
        const QRgb face = picture.pixel(left + 10, middle);
        EXPECT_TRUE(qGray(face) > 190 && qGray(face) < 240 && qRed(face) == qBlue(face))
            << "face of key " << key << " is #" << std::hex << face;
    }
}

TEST(KeypadPictureTest, AssetIsBaselineWithThreeComponents) {
    const long sof = FindSegment(Asset, 0xC0);
    ASSERT_GE(sof, 0) << "no baseline frame header";
    EXPECT_EQ(FindSegment(Asset, 0xC2), -1) << "progressive frame header";
    // Height, width and component count follow the marker, length and precision byte, high byte
    // first: 342 is stored as 0x01, 0x56.
    EXPECT_EQ(Asset[sof + 5] << 8 | Asset[sof + 6], 342);
    EXPECT_EQ(Asset[sof + 7] << 8 | Asset[sof + 8], 250);
    EXPECT_EQ(Asset[sof + 9], 3);
    EXPECT_EQ(FindSegment(Asset, 0xEE), -1) << "an Adobe segment could declare plain RGB";
}

TEST(KeypadPictureTest, DecodesOtherLayoutsToRgb) {
    for (EScans scans : {EScans::Baseline, EScans::Progressive}) {
        const TBytes bytes = EncodeJpeg(32, 16, 3, RedBlue(), scans);
        const QImage image = DecodeJpegImage(bytes.data(), bytes.size());
        ASSERT_EQ(image.size(), QSize(32, 16));
        // Both probes stay clear of the edge at column 16, where subsampled chroma can blend the
        // two colours.
        const QRgb red = image.pixel(4, 8), blue = image.pixel(27, 8);
        EXPECT_TRUE(qRed(red) > 230 && qGreen(red) < 25 && qBlue(red) < 25) << std::hex << red;
        EXPECT_TRUE(qRed(blue) < 25 && qGreen(blue) < 25 && qBlue(blue) > 230) << std::hex << blue;
    }
    const TBytes grey = EncodeJpeg(8, 8, 1, TBytes(64, 100));
    TRgbImage image;
    ASSERT_TRUE(DecodeJpeg(grey.data(), grey.size(), image));
    // One grey component must still come out as three equal-sized channels, 192 bytes for 64
    // pixels.
    ASSERT_EQ(image.Pixels.size(), std::size_t{8} * 8 * 3);
    for (unsigned char sample : image.Pixels) {
        EXPECT_NEAR(sample, 100, 3);
    }
}

TEST(KeypadPictureTest, RefusesPicturesBeyondTheLimits) {
    TRgbImage image;
    const TBytes widest = EncodeJpeg(MaxJpegSide, 1, 1, TBytes(MaxJpegSide, 50));
    ASSERT_TRUE(DecodeJpeg(widest.data(), widest.size(), image));
    EXPECT_EQ(image.Width, MaxJpegSide);

    const TBytes tooWide = EncodeJpeg(MaxJpegSide + 1, 1, 1, TBytes(MaxJpegSide + 1, 50));
    const TBytes tooTall = EncodeJpeg(1, MaxJpegSide + 1, 1, TBytes(MaxJpegSide + 1, 50));
    const TBytes manyScans = EncodeJpeg(32, 16, 3, RedBlue(), EScans::TooMany);
    // The image still holds the widest picture when the first refusal runs, so that refusal must
    // also clear old pixels.
    for (const TBytes* bytes : {&tooWide, &tooTall, &manyScans}) {
        EXPECT_FALSE(DecodeJpeg(bytes->data(), bytes->size(), image));
        EXPECT_TRUE(image.Pixels.empty());
    }
}

// Changes only the size declared in the frame header, height first as stored there; the scan data
// still describes 250 x 342. Both values must fit in 16 bits.
TBytes WithFrameSize(int height, int width) {
    TBytes bytes = Asset;
    const long sof = FindSegment(bytes, 0xC0);
    bytes[sof + 5] = static_cast<unsigned char>(height >> 8);
    bytes[sof + 6] = static_cast<unsigned char>(height);
    bytes[sof + 7] = static_cast<unsigned char>(width >> 8);
    bytes[sof + 8] = static_cast<unsigned char>(width);
    return bytes;
}

TBytes Prefix(std::size_t size) {
    return TBytes(Asset.begin(), Asset.begin() + size);
}

// The size is the total length including head. The fixed seed gives the same bytes on every run.
TBytes Garbage(TBytes head, std::size_t size) {
    std::mt19937 random(7);
    while (head.size() < size) {
        head.push_back(static_cast<unsigned char>(random()));
    }
    return head;
}

TEST(KeypadPictureTest, DamagedInputGivesNothing) {
    const std::size_t scan = static_cast<std::size_t>(FindSegment(Asset, 0xDA));
    // By default libjpeg merely warns when data ends early and fills in the rest, so the cut scans
    // and the overly tall frame require the decoder to treat that as failure.
    const std::vector<std::pair<std::string, TBytes>> cases = {
        {"empty", {}},
        {"one byte", {0xFF}},
        {"start of image only", {0xFF, 0xD8}},
        {"cut inside the headers", Prefix(40)},
        {"headers without scan data", Prefix(scan)},
        {"cut early in the scan", Prefix(scan + 100)},
        {"cut halfway", Prefix(Asset.size() / 2)},
        {"cut near the end", Prefix(Asset.size() - 50)},
        {"random garbage", Garbage({}, 4000)},
        {"garbage after a start of image", Garbage({0xFF, 0xD8, 0xFF}, 4000)},
        {"PNG signature", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H'}},
        {"frame of 60000 x 60000", WithFrameSize(60000, 60000)},
        {"frame of width 0", WithFrameSize(342, 0)},
        {"frame taller than the data", WithFrameSize(3000, 250)},
    };
    for (const auto& [name, bytes] : cases) {
        // Starts as a consistent 7 x 7 picture, 7 x 7 x 3 = 147 bytes, so that the checks below
        // show failure resets the output rather than leaving it alone.
        TRgbImage image{7, 7, TBytes(147, 1)};
        EXPECT_FALSE(DecodeJpeg(bytes.data(), bytes.size(), image)) << name;
        EXPECT_TRUE(image.Width == 0 && image.Height == 0 && image.Pixels.empty()) << name;
        EXPECT_TRUE(DecodeJpegImage(bytes.data(), bytes.size()).isNull()) << name;
    }
    TRgbImage image;
    EXPECT_FALSE(DecodeJpeg(nullptr, 100, image));
}

// Whatever a single damaged byte does, the result is all or nothing.
TEST(KeypadPictureTest, CorruptedBytesNeverGiveAPartialImage) {
    for (std::size_t at = 2; at < Asset.size(); at += 23) {
        TBytes bytes = Asset;
        // XOR with a nonzero mask changes the byte whatever its value.
        bytes[at] ^= 0x5A;
        TRgbImage image;
        if (DecodeJpeg(bytes.data(), bytes.size(), image)) {
            // The damage may alter the declared size and still decode, so the pixels are measured
            // against the image's own dimensions.
            EXPECT_EQ(image.Pixels.size(), std::size_t(image.Width) * image.Height * 3) << at;
        } else {
            EXPECT_TRUE(image.Pixels.empty() && image.Width == 0) << at;
        }
    }
}

} // namespace
