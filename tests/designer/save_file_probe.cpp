// SPDX-License-Identifier: GPL-3.0-or-later
// The designer's save of a file on its own, for tests that run it under a library loaded to
// fail or kill it: `save_file_probe PATH TEXT` writes TEXT as the whole of the file at PATH as
// the designer saves and exports, and ends with 0, or with 1 and the message on standard error.
#include "ui/designer/files/design_files.h"

#include <QFile>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: save_file_probe PATH TEXT\n");
        return 2;
    }
    const QString problem = stepatt::saveTextFile(QFile::decodeName(argv[1]), QByteArray(argv[2]));
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", problem.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
