// The image kit on real files of other programs and on small files made here: sizes, depths,
// resolutions and palettes, TIFF round trips, our TGA and PCX decoders, and bad input.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>

#include "platform/Image.h"
#include "platform/ImageCodecs.h"
#include "support/TestSupport.h"

using namespace platform;
using testsupport::DataPath;

namespace {

std::string Image(const std::string& name) { return DataPath("images/" + name); }

// Pixels compared as ARGB, whatever the storage.
bool SamePixels(const QImage& a, const QImage& b) {
  // The sizes are compared first, so the loop never asks b for a pixel outside its bounds.
  if (a.size() != b.size()) return false;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) return false;
  return true;
}

// Low byte first, the order of both the PCX and the TGA header. It writes by index and does not
// grow the vector, so the two bytes must already exist. Put16(b, 12, 200) stores 0xC8 and then 0.
void Put16(std::vector<uint8_t>& b, size_t at, int v) {
  b[at] = uint8_t(v & 0xFF);
  b[at + 1] = uint8_t(v >> 8);
}

// A PCX header of the size, depth and planes.
std::vector<uint8_t> PcxHeader(int width, int height, int bits, int planes, int bytesPerLine) {
  // Callers append the pixel data straight after these 128 bytes. Fields not set here stay zero,
  // among them the picture's left and top edges.
  std::vector<uint8_t> b(128, 0);
  b[0] = 0x0A;
  b[1] = 5;
  b[2] = 1;
  b[3] = uint8_t(bits);
  // PCX stores the last column and row, not the size. With the first ones at zero, a width of 4 is
  // written as 3.
  Put16(b, 8, width - 1);
  Put16(b, 10, height - 1);
  // The two resolutions differ, so a decoder that swapped them would be caught where 200 and 100
  // are checked.
  Put16(b, 12, 200);
  Put16(b, 14, 100);
  b[65] = uint8_t(planes);
  // This is the length of one plane's line. A row takes it times the planes: 2 bytes by 4 planes
  // is 8 bytes.
  Put16(b, 66, bytesPerLine);
  return b;
}

// An uncompressed 32-bit TGA of the image's pixels, top row first.
std::vector<uint8_t> RawTga(const QImage& image) {
  std::vector<uint8_t> b(18, 0);
  // Type 2 is uncompressed true colour, so the pixels follow the 18-byte header with no packet
  // bytes.
  b[2] = 2;
  Put16(b, 12, image.width());
  Put16(b, 14, image.height());
  b[16] = 32;
  // 0x20 puts the first row at the top and the low bits, 8, give the alpha bits. A test clears
  // only the 0x20 to turn the picture over.
  b[17] = 0x28;
  // ARGB32 is not premultiplied, so the colour bytes written below are the plain ones even where
  // alpha is low.
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < argb.height(); ++y)
    for (int x = 0; x < argb.width(); ++x) {
      const QRgb p = argb.pixel(x, y);
      // TGA keeps a 32-bit pixel as blue, green, red, alpha.
      b.insert(b.end(), {uint8_t(qBlue(p)), uint8_t(qGreen(p)), uint8_t(qRed(p)), uint8_t(qAlpha(p))});
    }
  return b;
}

}  // namespace

// Each row gives what the kit must report after loading, not what the file stores: the 16-bit TIFF
// is expected at 24 bits. An xDpi of 0 means that no resolution is reported.
TEST(ImageKit, LoadsRealFilesOfEveryFormat) {
  const struct {
    const char* file;
    int format, width, height, bpp, xDpi;
    bool transparent;
  } cases[] = {
      {"pal1.bmp", IMAGE_FORMAT_BMP, 127, 64, 1, 72, false},
      {"rgb24.bmp", IMAGE_FORMAT_BMP, 127, 64, 24, 72, false},
      {"transparent.gif", IMAGE_FORMAT_GIF, 200, 150, 8, 0, true},
      {"hopper_gray.jpg", IMAGE_FORMAT_JPG, 128, 128, 8, 96, false},
      {"hopper.png", IMAGE_FORMAT_PNG, 128, 128, 24, 96, false},
      {"hopper_lzw.tif", IMAGE_FORMAT_TIF, 128, 128, 24, 96, false},
      {"16bit.cropped.tif", IMAGE_FORMAT_TIF, 64, 64, 24, 0, false},
      {"200x32_rgba_tl_rle.tga", IMAGE_FORMAT_TGA, 200, 32, 32, 0, true},
      {"pil184.pcx", IMAGE_FORMAT_PCX, 447, 144, 1, 298, false},
      {"p_4_planes.pcx", IMAGE_FORMAT_PCX, 1, 1, 8, 100, false},
  };
  for (const auto& c : cases) {
    CImage image;
    ASSERT_TRUE(image.Load(Image(c.file), c.format)) << c.file << ": " << image.GetLastError();
    EXPECT_EQ(image.GetWidth(), c.width) << c.file;
    EXPECT_EQ(image.GetHeight(), c.height) << c.file;
    EXPECT_EQ(image.GetBpp(), c.bpp) << c.file;
    EXPECT_EQ(image.GetXDpi(), c.xDpi) << c.file;
    EXPECT_EQ(image.IsTransparent(), c.transparent) << c.file;
    // Both sides are truth values: a palette must be there at 8 bits or fewer and must be absent
    // above that.
    EXPECT_EQ(image.GetNumColors() > 0, c.bpp <= 8) << c.file;
  }
}

TEST(ImageKit, PaletteAccessAndGreyAndTwoColourForms) {
  CImage mono;
  ASSERT_TRUE(mono.Load(Image("pal1.bmp"), IMAGE_FORMAT_BMP));
  ASSERT_EQ(mono.GetNumColors(), 2);
  // Palette colours are passed as 0xRRGGBB; the drawing test sets 0xFF0000 and gets red.
  mono.SetPaletteColor(0, 0x123456);
  EXPECT_EQ(mono.GetPaletteColor(0), 0x123456u);
  // Entry 2 is just past a table of two. Reading there gives 0, and the write to entry 5 below is
  // ignored and does not grow the table.
  EXPECT_EQ(mono.GetPaletteColor(2), 0u);
  mono.SetPaletteColor(5, 0xFFFFFF);
  EXPECT_EQ(mono.GetNumColors(), 2);

  // A grey JPEG gets a grey ramp palette, which makes it tintable; two colours by threshold.
  CImage grey;
  ASSERT_TRUE(grey.Load(Image("hopper_gray.jpg"), IMAGE_FORMAT_JPG));
  ASSERT_EQ(grey.GetNumColors(), 256);
  EXPECT_EQ(grey.GetPaletteColor(0x80), 0x808080u);
  // The conversion works in place: the same object goes from 8 bits and 256 entries to 1 bit and 2
  // entries.
  ASSERT_TRUE(grey.ConvertToTwoColors());
  EXPECT_EQ(grey.GetBpp(), 1);
  EXPECT_EQ(grey.GetNumColors(), 2);

  CImage gif;
  ASSERT_TRUE(gif.Load(Image("transparent.gif"), IMAGE_FORMAT_GIF));
  // In the GIF, transparency belongs to a palette entry, so taking it away leaves the depth at 8.
  // In the TGA below it is a channel of the pixels, so the depth falls from 32 to 24.
  gif.SetTransparent(false);
  EXPECT_FALSE(gif.IsTransparent());
  EXPECT_EQ(gif.GetBpp(), 8);
  CImage tga;
  ASSERT_TRUE(tga.Load(Image("200x32_rgba_tl_rle.tga"), IMAGE_FORMAT_TGA));
  tga.SetTransparent(false);
  EXPECT_FALSE(tga.IsTransparent());
  EXPECT_EQ(tga.GetBpp(), 24);
}

TEST(ImageKit, TiffRoundTripKeepsPixelsPaletteAndResolution) {
  testsupport::ScratchFolder folder;
  const struct {
    const char* file;
    int format;
  } cases[] = {{"pal1.bmp", IMAGE_FORMAT_BMP},
               {"transparent.gif", IMAGE_FORMAT_GIF},
               {"hopper.png", IMAGE_FORMAT_PNG},
               {"200x32_rgba_tl_rle.tga", IMAGE_FORMAT_TGA},
               {"pil184.pcx", IMAGE_FORMAT_PCX}};
  for (const auto& c : cases) {
    CImage image;
    ASSERT_TRUE(image.Load(Image(c.file), c.format)) << c.file;
    // A palette changed in memory is what gets saved.
    if (image.GetNumColors() > 0) image.SetPaletteColor(0, 0xFF0000);
    const std::string path = folder.File("out.tif");
    ASSERT_TRUE(image.SaveTiff(path)) << c.file << ": " << image.GetLastError();
    CImage back;
    ASSERT_TRUE(back.Load(path, IMAGE_FORMAT_TIF)) << c.file << ": " << back.GetLastError();
    // Depth is compared before SetTransparent(false) below, which would turn a 32-bit image into
    // 24 bits and hide a lost alpha channel.
    EXPECT_EQ(back.GetBpp(), image.GetBpp()) << c.file;
    EXPECT_EQ(back.GetXDpi(), image.GetXDpi()) << c.file;
    // This must stop the test on a mismatch, because the loop below reads both palettes by the
    // same index.
    ASSERT_EQ(back.GetNumColors(), image.GetNumColors()) << c.file;
    for (int i = 0; i < image.GetNumColors(); ++i)
      EXPECT_EQ(back.GetPaletteColor(i), image.GetPaletteColor(i));
    // The GIF's transparent entry is stored as a colour: compare opaque.
    image.SetTransparent(false);
    back.SetTransparent(false);
    EXPECT_TRUE(SamePixels(back.GetQImage(), image.GetQImage())) << c.file;
  }
  CImage empty;
  // An image with no pixels must be refused, and the refusal must not leave a file behind.
  EXPECT_FALSE(empty.SaveTiff(folder.File("none.tif")));
  EXPECT_FALSE(testsupport::Exists(folder.File("none.tif")));
}

// Every image writer replaces its file through a temporary file: a folder that refuses new files
// fails the save and keeps the old file byte for byte, and a save through a link replaces the
// link's target with the target's mode, the link staying.
TEST(ImageKit, WritersKeepTheOldFileOnARefusedSaveAndKeepLinksAndModes) {
  testsupport::ScratchFolder scratch;
  CImage image;
  ASSERT_TRUE(image.Load(Image("pal1.bmp"), IMAGE_FORMAT_BMP));
  for (int format : {IMAGE_FORMAT_TIF, IMAGE_FORMAT_GIF, IMAGE_FORMAT_PNG}) {
    SCOPED_TRACE(format);
    // The format number goes into the folder, target and link names so that each turn starts
    // fresh; create_symlink would throw if the link of an earlier turn were in its way.
    const std::string folder = scratch.File("ro" + std::to_string(format) + "/");
    std::filesystem::create_directories(folder);
    const std::string path = folder + "old.img";
    testsupport::WriteText(path, "old bytes");
    // Starts as true so that the check below can pass only if Save itself returned false.
    bool saved = true;
    {
      // The inner block ends the guard's life before the checks read the folder.
      testsupport::ScopedReadOnlyFolder readOnly(folder);
      saved = image.Save(path, format);
    }
    EXPECT_FALSE(saved);
    EXPECT_FALSE(image.GetLastError().empty());
    EXPECT_EQ(testsupport::ReadText(path), "old bytes");
    // The old file must be the only name left, so a temporary file forgotten by the failed save
    // would show here.
    EXPECT_EQ(testsupport::FolderNames(folder), std::vector<std::string>{"old.img"});

    const std::string target = scratch.File("target" + std::to_string(format));
    const std::string link = scratch.File("link" + std::to_string(format));
    testsupport::WriteText(target, "old bytes");
    ::chmod(target.c_str(), 0640);
    std::filesystem::create_symlink(target, link);
    ASSERT_TRUE(image.Save(link, format)) << image.GetLastError();
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    // 0640 is not what a new file gets under the common umask of 022 (that is 0644), so the match
    // shows that the mode was carried over.
    EXPECT_EQ(testsupport::FileMode(target), 0640);
    CImage back;
    // Loading by the target's own name, not through the link, shows that the new bytes went into
    // the target.
    ASSERT_TRUE(back.Load(target, format)) << back.GetLastError();
    EXPECT_EQ(back.GetWidth(), image.GetWidth());
  }
}

// A little-endian TIFF of one uncompressed strip; `storedBytes` is the strip's byte count as the
// file claims it (the data written is `data` whatever it says).
std::vector<uint8_t> MakeTiff(uint32_t width, uint32_t height, uint16_t bits, uint16_t samples,
                              uint16_t photometric, const std::vector<uint8_t>& data, uint32_t storedBytes) {
  // One directory entry. Each holds a single number, so the value fits in the entry itself and no
  // entry needs data elsewhere.
  struct Entry {
    uint16_t tag, type;
    uint32_t value;
  };
  // TIFF wants the entries in rising tag order. Type 3 is a 16-bit number and type 4 a 32-bit one.
  // Tag 273, the strip's offset, is 0 here and filled in while writing.
  const std::vector<Entry> entries = {{256, 4, width},   {257, 4, height},      {258, 3, bits},
                                      {259, 3, 1},       {262, 3, photometric}, {273, 4, 0},
                                      {277, 3, samples}, {278, 4, height},      {279, 4, storedBytes}};
  // "II" announces little-endian, 42 marks a TIFF, and the last four bytes say that the directory
  // starts at byte 8, right after this header.
  std::vector<uint8_t> out = {'I', 'I', 42, 0, 8, 0, 0, 0};
  // Appends the n low bytes of v, lowest first: put(259, 2) gives 3 and 1.
  auto put = [&](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) out.push_back(uint8_t(v >> (8 * i)));
  };
  // Header, entry count, entries of 12 bytes and the closing offset: 8 + 2 + 12 * 9 + 4 = 122. It
  // must follow the writing order below, or the strip offset would point into the directory.
  const uint32_t dataOffset = 8 + 2 + 12 * uint32_t(entries.size()) + 4;
  put(uint32_t(entries.size()), 2);
  for (const Entry& e : entries) {
    put(e.tag, 2);
    put(e.type, 2);
    put(1, 4);
    // A 16-bit value may also be written with 4 bytes: in little-endian order its two bytes come
    // first, where a reader looks for them, and the rest is zero padding.
    put(e.tag == 273 ? dataOffset : e.value, 4);
  }
  // An offset of 0 ends the list of directories, so the file has one picture.
  put(0, 4);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

TEST(ImageKit, TiffLayoutsOutsideTheFastPathsAndSizesTheDataCannotHold) {
  testsupport::ScratchFolder folder;
  // 16-bit RGB goes through the general decoder: channels keep their order.
  const std::vector<uint8_t> rgb16 = {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xFF};
  testsupport::WriteBytes(folder.File("rgb16.tif"), MakeTiff(2, 1, 16, 3, 2, rgb16, 12));
  CImage image;
  ASSERT_TRUE(image.Load(folder.File("rgb16.tif"), IMAGE_FORMAT_TIF)) << image.GetLastError();
  EXPECT_EQ(image.GetQImage().pixel(0, 0), qRgb(255, 0, 0));
  // The last six bytes are the little-endian values 0, 0x8000 and 0xFFFF, which come down to 0,
  // 128 and 255 in 8 bits.
  EXPECT_EQ(image.GetQImage().pixel(1, 0), qRgb(0, 128, 255));
  // A 16000 x 16000 grey image whose file holds 100 bytes is refused before any pixel is made.
  testsupport::WriteBytes(folder.File("huge.tif"),
                          MakeTiff(16000, 16000, 8, 1, 1, std::vector<uint8_t>(100, 7), 100));
  CImage huge;
  EXPECT_FALSE(huge.Load(folder.File("huge.tif"), IMAGE_FORMAT_TIF));
  // The header asks for 16000 * 16000 = 256,000,000 bytes. Checking the text shows that the size
  // check refused it, not a later decoding failure.
  EXPECT_EQ(huge.GetLastError(), "TIFF image is larger than its data can hold");
}

// TIFF bytes held in memory (as an embedded picture holds them) decode to the same image as the file, with
// the file's bounds: cut data and sizes the data cannot hold are refused and the image kept.
TEST(ImageKit, TiffFromMemoryDecodesAsTheFileAndRefusesWhatTheFileRefuses) {
  for (const char* file : {"hopper_lzw.tif", "16bit.cropped.tif"}) {
    SCOPED_TRACE(file);
    CImage fromFile, fromMemory;
    ASSERT_TRUE(fromFile.Load(Image(file), IMAGE_FORMAT_TIF));
    const std::vector<uint8_t> bytes = testsupport::ReadBytes(Image(file));
    ASSERT_TRUE(fromMemory.LoadFromMemory(bytes.data(), bytes.size(), IMAGE_FORMAT_TIF))
        << fromMemory.GetLastError();
    EXPECT_EQ(fromMemory.GetQImage(), fromFile.GetQImage());
    // The resolution is checked on its own, as QImage's comparison does not cover it.
    EXPECT_EQ(fromMemory.GetXDpi(), fromFile.GetXDpi());
    EXPECT_EQ(fromMemory.GetBpp(), fromFile.GetBpp());
  }
  const std::vector<uint8_t> hopper = testsupport::ReadBytes(Image("hopper_lzw.tif"));
  const std::vector<uint8_t> huge = MakeTiff(16000, 16000, 8, 1, 1, std::vector<uint8_t>(100, 7), 100);
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    // Null where the wording is left open; such a row asks just for a failure and some message.
    const char* error;
  } refused[] = {{"cut in its data", {hopper.begin(), hopper.begin() + 20000}, nullptr},
                 {"cut in its header", {hopper.begin(), hopper.begin() + 6}, nullptr},
                 {"no bytes", {}, nullptr},
                 {"larger than its data", huge, "TIFF image is larger than its data can hold"}};
  CImage image;
  // Gives the image known contents, 127 pixels wide. The one object is used for all the refusals,
  // so each must leave it as it was.
  ASSERT_TRUE(image.Load(Image("pal1.bmp"), IMAGE_FORMAT_BMP));
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(image.LoadFromMemory(c.bytes.data(), c.bytes.size(), IMAGE_FORMAT_TIF));
    EXPECT_FALSE(image.GetLastError().empty());
    if (c.error) {
      EXPECT_EQ(image.GetLastError(), c.error);
    }
    EXPECT_EQ(image.GetWidth(), 127);
  }
}

TEST(ImageKit, TgaRunLengthAndOriginsDecodeAlike) {
  const std::vector<uint8_t> rle = testsupport::ReadBytes(Image("200x32_rgba_tl_rle.tga"));
  QImage decoded;
  std::string error;
  ASSERT_TRUE(DecodeTga(rle.data(), rle.size(), decoded, error)) << error;
  // The decoded picture is written again without packets, so both ways through the decoder must
  // give the same pixels.
  std::vector<uint8_t> raw = RawTga(decoded);
  QImage fromRaw;
  ASSERT_TRUE(DecodeTga(raw.data(), raw.size(), fromRaw, error)) << error;
  EXPECT_TRUE(SamePixels(fromRaw, decoded));
  // The same rows with the bottom-left origin come out upside down.
  raw[17] = 0x08;
  QImage flipped;
  ASSERT_TRUE(DecodeTga(raw.data(), raw.size(), flipped, error));
  EXPECT_TRUE(SamePixels(flipped, decoded.mirrored(false, true)));
  // Colour-mapped, run-length: a run of 3 of index 1 and a raw packet of index 0.
  const std::vector<uint8_t> mapped = {0, 1, 9, 0,    0, 2, 0, 24, 0, 0,   0,    0, 4,    0,
                                       1, 0, 8, 0x20, 0, 0, 0, 0,  0, 255, 0x82, 1, 0x00, 0};
  // The packet byte 0x82 has the run bit set and a count of 2, meaning 2 + 1 = 3 pixels of index
  // 1. The byte 0x00 is a raw packet of one pixel. Together they fill the width of 4.
  QImage indexed;
  ASSERT_TRUE(DecodeTga(mapped.data(), mapped.size(), indexed, error)) << error;
  EXPECT_EQ(indexed.format(), QImage::Format_Indexed8);
  // The colour map is stored blue first, so the bytes 0, 0, 255 of entry 1 are red.
  EXPECT_EQ(indexed.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(indexed.pixel(2, 0), qRgb(255, 0, 0));
  EXPECT_EQ(indexed.pixel(3, 0), qRgb(0, 0, 0));
}

TEST(ImageKit, PcxLayoutsDecodeToKnownPixels) {
  std::string error;
  int xDpi = 0, yDpi = 0;
  // 8 bits: runs 0xC3 x 7 and a plain 2 on each 4-byte line, then the 256-colour palette.
  std::vector<uint8_t> b8 = PcxHeader(4, 2, 8, 1, 4);
  // 0xC3 is 0xC0 plus a count of 3, so the byte after it is repeated three times. The 2 is below
  // 0xC0 and stands for itself, which makes 3 + 1 = 4 bytes, a full line.
  for (int row = 0; row < 2; ++row) b8.insert(b8.end(), {0xC3, 7, 2});
  // This marker must stand right before the 768 palette bytes, 769 bytes from the end, where a
  // reader looks for it.
  b8.push_back(0x0C);
  std::vector<uint8_t> palette(768, 0);
  // Three bytes per entry in the order red, green, blue, so colour 7 starts at byte 21.
  palette[7 * 3] = 10, palette[7 * 3 + 1] = 20, palette[7 * 3 + 2] = 30;
  palette[2 * 3 + 2] = 200;
  b8.insert(b8.end(), palette.begin(), palette.end());
  QImage image;
  ASSERT_TRUE(DecodePcx(b8.data(), b8.size(), image, &xDpi, &yDpi, error)) << error;
  EXPECT_EQ(image.size(), QSize(4, 2));
  EXPECT_EQ(image.pixel(0, 1), qRgb(10, 20, 30));
  EXPECT_EQ(image.pixel(3, 1), qRgb(0, 0, 200));
  EXPECT_EQ(xDpi, 200);
  EXPECT_EQ(yDpi, 100);

  // 1 bit by 4 planes: pixel 0 has planes 0 and 2 set (index 5), pixel 1 plane 3 (index 8).
  std::vector<uint8_t> ega = PcxHeader(2, 1, 1, 4, 2);
  // Pictures of up to 16 colours keep their palette in the header from byte 16 on, so entry 5
  // starts at byte 31.
  ega[16 + 5 * 3] = 0x55;
  ega[16 + 8 * 3 + 1] = 0x88;
  // Two bytes for each plane in turn, the highest bit being the leftmost pixel. 0x80 in planes 0
  // and 2 gives pixel 0 the index 1 + 4 = 5; 0x40 in plane 3 gives pixel 1 the index 8. All the
  // bytes are below 0xC0, so none is taken for a run.
  ega.insert(ega.end(), {0x80, 0, 0, 0, 0x80, 0, 0x40, 0});
  // Null resolution pointers are allowed, for callers that do not need the values.
  ASSERT_TRUE(DecodePcx(ega.data(), ega.size(), image, nullptr, nullptr, error)) << error;
  EXPECT_EQ(image.pixelIndex(0, 0), 5);
  EXPECT_EQ(image.pixelIndex(1, 0), 8);
  EXPECT_EQ(image.pixel(0, 0), qRgb(0x55, 0, 0));
  EXPECT_EQ(image.pixel(1, 0), qRgb(0, 0x88, 0));

  // 24 bits as three planes of one line each.
  std::vector<uint8_t> rgb = PcxHeader(1, 1, 8, 3, 1);
  rgb.insert(rgb.end(), {1, 2, 3});
  ASSERT_TRUE(DecodePcx(rgb.data(), rgb.size(), image, nullptr, nullptr, error)) << error;
  EXPECT_EQ(image.pixel(0, 0), qRgb(1, 2, 3));
}

TEST(ImageKit, MalformedAndTruncatedFilesFailAndKeepTheImage) {
  testsupport::ScratchFolder folder;
  CImage image;
  ASSERT_TRUE(image.Load(Image("pal1.bmp"), IMAGE_FORMAT_BMP));
  const struct {
    const char* file;
    int format;
    // Number of leading bytes kept. The cuts fall both inside headers and inside pixel data; the
    // last row gives PNG bytes to the TGA reader instead.
    size_t keep;
  } cuts[] = {{"200x32_rgba_tl_rle.tga", IMAGE_FORMAT_TGA, 12000},
              {"200x32_rgba_tl_rle.tga", IMAGE_FORMAT_TGA, 10},
              {"pil184.pcx", IMAGE_FORMAT_PCX, 2000},
              {"pil184.pcx", IMAGE_FORMAT_PCX, 100},
              {"hopper_lzw.tif", IMAGE_FORMAT_TIF, 20000},
              {"hopper_lzw.tif", IMAGE_FORMAT_TIF, 6},
              {"hopper.png", IMAGE_FORMAT_PNG, 30},
              {"transparent.gif", IMAGE_FORMAT_GIF, 12},
              {"rgb24.bmp", IMAGE_FORMAT_BMP, 40},
              {"hopper.png", IMAGE_FORMAT_TGA, 30605}};
  for (const auto& c : cuts) {
    std::vector<uint8_t> bytes = testsupport::ReadBytes(Image(c.file));
    // The minimum makes this shorten only; a keep count above the file's size would otherwise pad
    // it with zeros.
    bytes.resize(std::min(bytes.size(), c.keep));
    const std::string path = folder.File("cut");
    testsupport::WriteBytes(path, bytes);
    EXPECT_FALSE(image.Load(path, c.format)) << c.file << " " << c.keep;
    EXPECT_FALSE(image.GetLastError().empty());
    EXPECT_EQ(image.GetWidth(), 127) << c.file;
  }
  EXPECT_FALSE(image.Load(folder.File("missing.png"), IMAGE_FORMAT_PNG));
  // The file loads as a PNG elsewhere, so it is the format number 5 that is refused here.
  EXPECT_FALSE(image.Load(Image("hopper.png"), 5));
  EXPECT_EQ(image.GetBpp(), 1);

  // Headers that lie about their sizes.
  std::string error;
  QImage out;
  std::vector<uint8_t> tga = {0, 0,    2,    0,    0,    0,  0,    0, 0, 0, 0,
                              0, 0xFF, 0xFF, 0xFF, 0xFF, 32, 0x20, 1, 2, 3, 4};
  // The header claims 65535 x 65535 pixels of 4 bytes, about 17 billion bytes, and 4 bytes follow
  // it.
  EXPECT_FALSE(DecodeTga(tga.data(), tga.size(), out, error));
  // Type 10 is run-length true colour. The data then begins with packet byte 1, a raw packet of
  // two pixels, and those take the remaining 8 bytes, far too few for the claimed size.
  tga[2] = 10;
  tga.insert(tga.end(), {0xFF, 1, 2, 3, 4});
  EXPECT_FALSE(DecodeTga(tga.data(), tga.size(), out, error));
  std::vector<uint8_t> mapped = {0, 1, 1, 0x80, 0, 0x90, 0, 24, 0, 0, 0, 0, 1, 0, 1, 0, 8, 0x20, 0};
  // The colour map claims 144 entries from number 128 on, which runs past index 255 and needs 432
  // bytes where one follows.
  EXPECT_FALSE(DecodeTga(mapped.data(), mapped.size(), out, error));
  std::vector<uint8_t> pcx = PcxHeader(0xFFFF, 0xFFFF, 8, 3, 0xFFFF);
  // The 64 bytes make 32 runs of 63, or 2016 bytes, while a single row would need 3 * 65535.
  pcx.insert(pcx.end(), 64, 0xFF);
  EXPECT_FALSE(DecodePcx(pcx.data(), pcx.size(), out, nullptr, nullptr, error));
  // 100 pixels of 8 bits cannot fit a line declared as 10 bytes.
  std::vector<uint8_t> narrow = PcxHeader(100, 1, 8, 1, 10);
  narrow.insert(narrow.end(), 900, 0);
  EXPECT_FALSE(DecodePcx(narrow.data(), narrow.size(), out, nullptr, nullptr, error));
  EXPECT_FALSE(DecodePcx(nullptr, 0, out, nullptr, nullptr, error));

  // 28 bytes that the GIF reader turns into 65,506 x 255 pixels.
  const std::vector<uint8_t> gif = {0x00, 0xb6, 0xdd, 0xff, 0xb9, 0xfd, 0xe2, 0xff, 0xff, 0x00,
                                    0x00, 0x00, 0x7a, 0x2c, 0x0a, 0x1d, 0x00, 0x00, 0x00, 0x0a,
                                    0x0a, 0x2f, 0x33, 0x0a, 0x1d, 0x00, 0x80, 0x00};
  testsupport::WriteBytes(folder.File("screen.gif"), gif);
  EXPECT_FALSE(image.Load(folder.File("screen.gif"), IMAGE_FORMAT_GIF));
  EXPECT_EQ(image.GetLastError(), "the image is too large");
  EXPECT_EQ(image.GetWidth(), 127);
}

TEST(ImageKit, DrawScalesTheImageIntoTheRectangle) {
  CImage image;
  QImage two(2, 1, QImage::Format_Mono);
  two.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  two.setPixel(0, 0, 0);
  two.setPixel(1, 0, 1);
  image.SetImage(two, 0, 0);
  // The palette is changed after SetImage, so Draw must use the current colours and not those the
  // image came with.
  image.SetPaletteColor(0, 0xFF0000);
  QImage target(20, 10, QImage::Format_RGB32);
  target.fill(Qt::green);
  {
    // The painter lives in its own block so that it has finished with the target before the pixels
    // are read.
    QPainter painter(&target);
    image.Draw(painter, QRect(2, 2, 8, 4));
  }
  // The rectangle covers columns 2 to 9 and rows 2 to 5, so each source pixel becomes 4 x 4: red
  // in columns 2 to 5, white in 6 to 9. Column 11 and row 7 lie outside and must stay green.
  EXPECT_EQ(target.pixel(3, 3), qRgb(255, 0, 0));
  EXPECT_EQ(target.pixel(8, 5), qRgb(255, 255, 255));
  EXPECT_EQ(target.pixel(11, 3), qRgb(0, 255, 0));
  EXPECT_EQ(target.pixel(3, 7), qRgb(0, 255, 0));
}
