// Writes the program's icon as PNG files into a hicolor icon theme folder:
// write_icons <theme folder> <size>... gives <theme folder>/<size>x<size>/apps/<name>.png.

#include "app/ProgramIcon.h"

#include <QDir>
#include <QTextStream>

int main(int argc, char* argv[])
{
    if (argc < 3) {
        QTextStream(stderr) << "usage: write_icons <theme folder> <size>...\n";
        return 2;
    }
    const QString theme = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const int size = QByteArray(argv[i]).toInt();
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(theme).arg(size);
        const QString path = folder + u'/' + vantrel::DesktopFileName + QStringLiteral(".png");
        if (size <= 0 || !QDir().mkpath(folder) || !vantrel::DrawProgramIcon(size).save(path)) {
            QTextStream(stderr) << "cannot write " << path << '\n';
            return 1;
        }
    }
    return 0;
}
