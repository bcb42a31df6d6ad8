#include "gui/KeypadPicture.h"

#include <csetjmp>
#include <cstdio>
#include <limits>
#include <new>

#include <jpeglib.h>

namespace {

// A progressive file needs about ten scans; thousands of tiny ones only burn time.
constexpr int MaxScans = 256;

// The callbacks of one decode. Errors comes first so that the cinfo->err pointer libjpeg hands
// back is also a pointer to the whole struct.
struct TJpegControl {
    jpeg_error_mgr Errors;
    jpeg_progress_mgr Progress;
    std::jmp_buf Jump;
};

[[noreturn]] void Fail(j_common_ptr info) {
    std::longjmp(reinterpret_cast<TJpegControl*>(info->err)->Jump, 1);
}

// Level -1 is a corrupt-data warning, after which libjpeg would go on and fill the rest with grey;
// treat it as an error. Trace messages (level >= 0) are dropped.
void OnMessage(j_common_ptr info, int level) {
    if (level < 0) {
        Fail(info);
    }
}

void OnOutput(j_common_ptr) {}

void OnProgress(j_common_ptr info) {
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > MaxScans) {
        Fail(info);
    }
}

// Runs every libjpeg call under the error jump. libjpeg's state and the image live in the
// caller's frame and this frame holds no object that changes between setjmp and longjmp, so
// nothing is indeterminate and no destructor is skipped when libjpeg bails out.
bool ReadPixels(jpeg_decompress_struct& info, TJpegControl& control, const unsigned char* data,
                std::size_t size, TRgbImage& image) {
    if (setjmp(control.Jump) != 0) {
        return false;
    }
    jpeg_create_decompress(&info); // keeps err, clears everything else
    info.progress = &control.Progress;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        return false;
    }
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > MaxJpegSide ||
        info.image_height > MaxJpegSide) {
        return false;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_components != RgbBytesPerPixel || info.output_width != info.image_width ||
        info.output_height != info.image_height) {
        return false;
    }
    const std::size_t stride = std::size_t{info.output_width} * RgbBytesPerPixel;
    image.Pixels.resize(stride * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.Pixels.data() + stride * info.output_scanline;
        if (jpeg_read_scanlines(&info, &row, 1) != 1) {
            return false; // the memory source never suspends, so no row means no data
        }
    }
    jpeg_finish_decompress(&info);
    image.Width = static_cast<int>(info.output_width);
    image.Height = static_cast<int>(info.output_height);
    return true;
}

} // namespace

bool DecodeJpeg(const unsigned char* data, std::size_t size, TRgbImage& image) {
    image = TRgbImage{};
    if (data == nullptr || size == 0 || size > std::numeric_limits<unsigned long>::max()) {
        return false;
    }
    TJpegControl control{};
    jpeg_decompress_struct info{};
    info.err = jpeg_std_error(&control.Errors);
    control.Errors.error_exit = Fail;
    control.Errors.emit_message = OnMessage;
    control.Errors.output_message = OnOutput;
    control.Progress.progress_monitor = OnProgress;
    bool ok = false;
    try {
        ok = ReadPixels(info, control, data, size, image);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    jpeg_destroy_decompress(&info); // also safe when creation itself failed: it checks for memory
    if (!ok) {
        image = TRgbImage{};
    }
    return ok;
}

QImage DecodeJpegImage(const unsigned char* data, std::size_t size) {
    TRgbImage image;
    if (!DecodeJpeg(data, size, image)) {
        return {};
    }
    return QImage(image.Pixels.data(), image.Width, image.Height, image.Width * RgbBytesPerPixel,
                  QImage::Format_RGB888)
        .copy();
}

QImage KeypadPicture() {
    return DecodeJpegImage(KeypadJpeg, KeypadJpeg_Size);
}

const QImage& KeypadImage() {
    static const QImage picture = KeypadPicture();
    return picture;
}

QPixmap KeypadPixmap(QSize logicalSize, qreal devicePixelRatio) {
    const QImage& picture = KeypadImage();
    if (picture.isNull() || logicalSize.isEmpty()) {
        return {};
    }
    const QSize deviceSize(qRound(logicalSize.width() * devicePixelRatio),
                           qRound(logicalSize.height() * devicePixelRatio));
    QPixmap pixmap = QPixmap::fromImage(
        picture.size() == deviceSize
            ? picture
            : picture.scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}
