#pragma once

#include <QDebug>
#include <QHash>
#include <QLinearGradient>
#include <QString>
#include <QVariant>

#include <type_traits>

// Gradients are stored as they are; Qt does not register the type itself.
Q_DECLARE_METATYPE(QLinearGradient)

class LTStyleParser;
class QIcon;

// The skin value store: colours, pens, fonts, sizes, gradients, pictures, picture folders, flags
// and connection-line shapes under dotted text keys ("SpinBox.hasFocus.borderPen"). Keys are
// compared exactly; one key holds one value and a later add replaces it silently. The store
// attaches no meaning to the dots.
//
// The program uses the one instance behind instance(): the skin description fills it once at
// start-up, on the interface thread, before any window exists; from then on it is only read, by
// every skin-painted widget each time it paints or measures, so it takes no lock. Further
// instances serve readers that must leave the program's skin alone (tests, the fuzz target).
class LTStyleConfig
{
public:
    LTStyleConfig() = default;
    LTStyleConfig(const LTStyleConfig &) = delete;
    LTStyleConfig &operator=(const LTStyleConfig &) = delete;

    static LTStyleConfig *instance();

    // Reads the description named by fileName (only its last path component, from the current
    // folder) into the one instance through parser; the parser's result (false without one).
    static bool initialize(const QString &fileName, LTStyleParser *parser, bool tolerant);

    // Stores value under key, replacing an earlier value.
    void add(const QString &key, const QVariant &value);
    // Stores a copy of the value under sourceKey under destinationKey (replacing an earlier
    // value) and returns true; false, and nothing changes, when sourceKey is absent. The copy is
    // the value of this moment: a later add under sourceKey leaves destinationKey alone.
    bool copy(const QString &sourceKey, const QString &destinationKey);
    bool containsValue(const QString &key) const;

    // The value under key converted to T by the variant's standard conversion (a picture reads
    // as an image, a colour or a flag as its text). An absent key or a value that does not
    // convert gives the default T (invalid colour, empty string, false, default pen, size
    // -1 x -1, null picture, the application's default font) with a debug note; never the value
    // of another key. T = QVariant gives the stored variant as it is.
    template <typename T>
    T value(const QString &key) const
    {
        const auto found = m_values.constFind(key);
        if (found == m_values.constEnd()) {
            qDebug().noquote() << QStringLiteral("Key '") + key + QStringLiteral("' not found");
            return QVariant().value<T>();
        }
        // The stored variant itself needs no conversion.
        if constexpr (std::is_same<T, QVariant>::value)
            return *found;
        if (!found->template canConvert<T>()) {
            qDebug().noquote() << QStringLiteral("Can't convert '")
                    + QString::fromLatin1(found->typeName()) + QStringLiteral("::") + key
                    + QStringLiteral("' to requested type");
        }
        // QVariant::convert reaches the conversions of the Gui types (a colour to its name),
        // which value<T>() alone does not.
        QVariant converted = *found;
        converted.convert(qMetaTypeId<T>());
        return converted.template value<T>();
    }

private:
    static LTStyleConfig m_instance;
    QHash<QString, QVariant> m_values;
};

// The value under key of the program's store, as LTStyleConfig::instance()->value<T>(key).
template <typename T>
T LTStyleValue(const QString &key)
{
    return LTStyleConfig::instance()->value<T>(key);
}

// The picture under key of the program's store as an icon; an empty icon when the skin has none.
QIcon LTStyleIcon(const QString &key);
