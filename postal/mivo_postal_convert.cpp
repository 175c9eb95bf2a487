// The build's converter: Japan Post's two archives to the table file the program maps.
//   mivo_postal_convert ADDRESSES.zip OFFICES.zip TABLE

#include "postal/PostalImport.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: mivo_postal_convert ADDRESSES.zip OFFICES.zip TABLE\n");
        return 2;
    }
    QString error;
    const qsizetype rows = mivo::PostalImport::importInto(args[2], args[0], args[1], error);
    if (rows < 0) {
        std::fprintf(stderr, "mivo_postal_convert: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
