// Picture file names: a chosen file is judged by the last "."-field of its name, a listed one by how
// its name ends, and a saved one gets its format's extension unless it has it.
#include "common/PictureFiles.h"

#include <gtest/gtest.h>

using pictures::PictureFormat;

// Both readings ignore case but differ in what they look at: pictureFormatOfExtension takes the
// text after the last dot, pictureFormatOfNameEnding only the final letters, with or without a dot
// before them.
TEST(PictureFiles, NamesAreJudgedByTheirLastDotFieldOrTheirEnding) {
    struct Case {
        const char* name;
        PictureFormat byExtension;
        PictureFormat byEnding;
    };
    // A name without a dot is its own last field, so "png" counts as an extension while "xpng"
    // counts only by its ending. In "photo.png.txt" the last field is "txt", and the earlier "png"
    // helps neither reading.
    for (const Case& c : {Case{"photo.JPG", PictureFormat::Jpeg, PictureFormat::Jpeg},
                          Case{"photo.Jpeg", PictureFormat::Jpeg, PictureFormat::Jpeg},
                          Case{"scan.final.png", PictureFormat::Png, PictureFormat::Png},
                          Case{"png", PictureFormat::Png, PictureFormat::Png},
                          Case{"picture.gif", PictureFormat::None, PictureFormat::None},
                          Case{"x.jpe", PictureFormat::None, PictureFormat::None},
                          Case{"photo.", PictureFormat::None, PictureFormat::None},
                          Case{"photo.png.txt", PictureFormat::None, PictureFormat::None},
                          Case{"xpng", PictureFormat::None, PictureFormat::Png},
                          Case{"20260101-120000-Scottie-1jpg", PictureFormat::None, PictureFormat::Jpeg}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pictures::pictureFormatOfExtension(QString::fromUtf8(c.name)), c.byExtension);
        EXPECT_EQ(pictures::pictureFormatOfNameEnding(QString::fromUtf8(c.name)), c.byEnding);
    }
    struct Named {
        const char* typed;
        PictureFormat format;
        const char* saved;
    };
    // Whether the extension is there already is judged by the dot field: "/t/apng" ends in the
    // right letters and still becomes "/t/apng.png". Another format's extension stays in the name,
    // so "/t/a.png" saved as JPEG becomes "/t/a.png.jpg", and a matching one keeps the case it was
    // typed in.
    for (const Named& n : {Named{"/t/a", PictureFormat::Jpeg, "/t/a.jpg"},
                           Named{"/t/a.JPEG", PictureFormat::Jpeg, "/t/a.JPEG"},
                           Named{"/t/a.jpg", PictureFormat::Jpeg, "/t/a.jpg"},
                           Named{"/t/a.png", PictureFormat::Jpeg, "/t/a.png.jpg"},
                           Named{"/t/apng", PictureFormat::Png, "/t/apng.png"},
                           Named{"/t/a.PNG", PictureFormat::Png, "/t/a.PNG"}}) {
        SCOPED_TRACE(n.typed);
        EXPECT_EQ(pictures::withPictureExtension(QString::fromUtf8(n.typed), n.format),
                  QString::fromUtf8(n.saved));
    }
}
