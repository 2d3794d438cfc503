#include "ovsaveincname.h"

#include <QFileInfo>

QString saveIncFileName(const QString &name)
{
    const QString suffix = QFileInfo(name).completeSuffix();
    QString base = name;
    base.chop(suffix.size());
    if (base.endsWith(QLatin1Char('.')))
        base.chop(1);

    if (base.size() < 4) {
        base += QLatin1String("_01");
    } else {
        bool isNumber = false;
        const int number = base.right(2).toInt(&isNumber);
        if (base.at(base.size() - 3) == QLatin1Char('_') && isNumber) {
            base.chop(2);
            const int next = number + 1;
            if (next < 10)
                base += QLatin1Char('0');
            base += QString::number(next);
        } else {
            base += QLatin1String("_01");
        }
    }

    return base + (suffix.isEmpty() ? QStringLiteral(".ovg") : QLatin1Char('.') + suffix);
}
