// The image library's side of the scrubber (exiv2), built as a module the
// program loads with the first image it scrubs or reads.
#include "core/pictures/image_metadata_module_api.h"
#include "core/pictures/jpeg_check_module.h"

#include <QFile>

#include <stdexcept>

// exiv2 0.27 hands out std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace {

// Opens the image and parses its metadata, so exifData() and the like are filled when the caller
// gets it. Exceptions pass through to the caller, each of which has its own catch.
Exiv2::Image::AutoPtr open_image(const QString& path)
{
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(std::string(QFile::encodeName(path).constData()));
    if (!image.get())
        throw std::runtime_error("unreadable image");
    image->readMetadata();
    return image;
}

QVariantMap read_fields(const QString& path)
{
    QVariantMap fields;
    try {
        Exiv2::Image::AutoPtr image = open_image(path);
        const Exiv2::ExifData& exif = image->exifData();
        QStringList gps;
        // The main directory's entries are keyed by tag number, so Orientation (0x0112) lands
        // under "274"; a tag that occurs twice keeps its last value. GPS entries are gathered as
        // "key=value" and joined into one field after the loop.
        for (auto it = exif.begin(); it != exif.end(); ++it) {
            if (it->groupName() == "Image")
                fields.insert(QString::number(it->tag()), QString::fromStdString(it->toString()));
            else if (it->groupName() == "GPSInfo")
                gps.append(QString::fromStdString(it->key() + "=" + it->toString()));
        }
        if (!gps.isEmpty())
            fields.insert(QStringLiteral("GPS"), gps.join(QStringLiteral("; ")));
        // Only the presence of XMP is recorded. The raw packet counts too, so a block that yielded
        // no parsed properties is still reported.
        if (!image->xmpPacket().empty() || !image->xmpData().empty())
            fields.insert(QStringLiteral("XMP"), true);
        if (!image->iptcData().empty())
            fields.insert(QStringLiteral("IPTC"), true);
        if (!image->comment().empty())
            fields.insert(QStringLiteral("comment"), QString::fromStdString(image->comment()));
    } catch (const std::exception& e) {
        // The prefix is added here, so the caller on the program's side passes this text on as it
        // is.
        throw std::runtime_error(std::string("unreadable image metadata: ") + e.what());
    }
    return fields;
}

int orientation(const QString& path)
{
    try {
        Exiv2::Image::AutoPtr image = open_image(path);
        const Exiv2::ExifData& exif = image->exifData();
        const auto it = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
        if (it == exif.end() || it->count() == 0)
            return 1;
        // Only 1 to 8 are defined orientations: a stored 6 is returned as 6, while 0 or 9 becomes
        // 1.
        const long v = it->toLong();
        return v >= 1 && v <= 8 ? int(v) : 1;
    } catch (const std::exception&) {
        return 1;
    }
}

void clear_all(const QString& path)
{
    try {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(std::string(QFile::encodeName(path).constData()));
        if (!image.get())
            throw std::runtime_error("unreadable image");
        // This empties the image object only; the file changes when writeMetadata() stores the
        // emptied state.
        image->clearMetadata();
        image->writeMetadata();
    } catch (const Exiv2::AnyError& e) {
        throw std::runtime_error(std::string("image metadata not removed: ") + e.what());
    }
}

// Turns an exception into false and a reason, since none may leave the module. The caller's map is
// assigned only after a complete read, so a failure leaves it untouched.
bool read_fields_into(const QString& path, QVariantMap* fields, QString* error)
{
    try {
        *fields = read_fields(path);
        return true;
    } catch (const std::exception& e) {
        *error = QString::fromStdString(e.what());
        return false;
    }
}

bool clear_all_of(const QString& path, QString* error)
{
    try {
        clear_all(path);
        return true;
    } catch (const std::exception& e) {
        *error = QString::fromStdString(e.what());
        return false;
    }
}

} // namespace

#pragma GCC diagnostic pop

// C linkage keeps the symbol name unmangled, so it can be looked up by the plain text in
// IMAGE_METADATA_MODULE_ENTRY.
extern "C" Q_DECL_EXPORT const ImageMetadataModuleApi* qh_image_metadata_module_api()
{
    // The XMP parser sets itself up on first use, which is not safe while
    // pictures are read on several threads: set up once, here.
    static const bool xmp_ready = Exiv2::XmpParser::initialize();
    (void)xmp_ready;
    // The initialisers follow the field order of ImageMetadataModuleApi, so a change there must be
    // matched here. orientation goes in without a wrapper because it catches its own exceptions.
    static const ImageMetadataModuleApi api{IMAGE_METADATA_MODULE_ABI, &read_fields_into, &orientation, &clear_all_of,
                                            &jpeg_check::decodes_whole};
    return &api;
}
