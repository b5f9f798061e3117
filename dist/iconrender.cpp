// Renders the application's SVG icon into the PNG sizes of the hicolor icon
// theme at build time, through Qt's SVG image format plugin:
//   quarvo-iconrender SVG OUTDIR NAME SIZE...
// writes OUTDIR/<SIZE>x<SIZE>/apps/NAME.png for every size.

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: quarvo-iconrender SVG OUTDIR NAME SIZE...\n");
        return 2;
    }
    const QString svg = args.at(1);
    const QString outDir = args.at(2);
    const QString name = args.at(3);
    for (qsizetype n = 4; n < args.size(); ++n) {
        bool ok = false;
        const int size = args.at(n).toInt(&ok);
        if (!ok || size < 1 || size > 1024) {
            std::fprintf(stderr, "quarvo-iconrender: not a size: %s\n", qPrintable(args.at(n)));
            return 2;
        }
        QImageReader reader(svg, "svg");
        reader.setScaledSize(QSize(size, size));
        const QImage image = reader.read();
        if (image.isNull()) {
            std::fprintf(stderr, "quarvo-iconrender: cannot render %s at %d px: %s\n", qPrintable(svg), size,
                         qPrintable(reader.errorString()));
            return 1;
        }
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(outDir).arg(size);
        const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".png");
        if (!QDir().mkpath(folder) || !image.save(file, "PNG")) {
            std::fprintf(stderr, "quarvo-iconrender: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
