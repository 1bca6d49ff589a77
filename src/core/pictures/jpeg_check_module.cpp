// The JPEG side of the scrubber's wholeness check, in the image metadata
// module: libjpeg reports a cut or corrupt stream only as a warning, and a
// decoder that fills the rest in grey would pass for a whole picture.
#include "core/pictures/jpeg_check_module.h"

#include <QFile>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace {

struct Reporter
{
    jpeg_error_mgr base; // first: libjpeg hands this pointer back
    std::jmp_buf jump;
    char text[JMSG_LENGTH_MAX];
};

void keep_first_message(j_common_ptr info)
{
    auto* reporter = reinterpret_cast<Reporter*>(info->err);
    if (reporter->text[0] == '\0')
        (*info->err->format_message)(info, reporter->text);
}

[[noreturn]] void stop(j_common_ptr info)
{
    keep_first_message(info);
    std::longjmp(reinterpret_cast<Reporter*>(info->err)->jump, 1);
}

// Only plain C data lives across the jump.
bool decode_all(std::FILE* in, Reporter* reporter, jpeg_decompress_struct* info, std::vector<JSAMPLE>* row)
{
    if (setjmp(reporter->jump) != 0)
        return false;
    jpeg_create_decompress(info);
    jpeg_stdio_src(info, in);
    jpeg_read_header(info, TRUE);
    // An eighth of the size: every coded byte is still read and checked.
    info->scale_num = 1;
    info->scale_denom = 8;
    jpeg_start_decompress(info);
    row->resize(size_t(info->output_width) * size_t(info->output_components));
    while (info->output_scanline < info->output_height) {
        JSAMPROW rows[1] = {row->data()};
        jpeg_read_scanlines(info, rows, 1);
    }
    jpeg_finish_decompress(info);
    return reporter->base.num_warnings == 0;
}

} // namespace

bool jpeg_check::decodes_whole(const QString& path, QString* damage)
{
    std::FILE* in = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!in) {
        *damage = QStringLiteral("unreadable");
        return false;
    }
    Reporter reporter{};
    jpeg_decompress_struct info{};
    info.err = jpeg_std_error(&reporter.base);
    reporter.base.error_exit = &stop;
    reporter.base.output_message = &keep_first_message;
    std::vector<JSAMPLE> row;
    const bool whole = decode_all(in, &reporter, &info, &row);
    jpeg_destroy_decompress(&info);
    std::fclose(in);
    if (!whole)
        *damage = QString::fromLocal8Bit(reporter.text[0] ? reporter.text : "does not decode");
    return whole;
}
