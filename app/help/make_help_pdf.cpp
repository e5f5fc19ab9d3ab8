// Typesets the help document from its Markdown source into a PDF at build
// time: make_help_pdf <source.md> <output.pdf>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <cstdio>

// The exit code tells the caller what happened: 2 for a wrong argument count, 1 for a source that
// cannot be opened or an output that is missing or empty, 0 otherwise.
int main(int argc, char** argv) {
    // Text layout uses Qt's font system, which needs the application object, so this comes before
    // any QFont or QTextDocument.
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: make_help_pdf <source.md> <output.pdf>\n");
        return 2;
    }
    QFile source(args[1]);
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "make_help_pdf: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }

    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    document.setMarkdown(QString::fromUtf8(source.readAll()));

    QPdfWriter pdf(args[2]);
    pdf.setTitle(QStringLiteral("Velmora SSTV Help"));
    pdf.setCreator(QStringLiteral("Velmora SSTV"));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    document.print(&pdf);

    // print() returns no status, so the outcome is judged from the file itself.
    if (!QFile::exists(args[2]) || QFile(args[2]).size() == 0) {
        std::fprintf(stderr, "make_help_pdf: cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    return 0;
}
