#pragma once

// A resources folder and settings of the test's own: the program reads skin folders from
// resourcesPath() (OVALDRA_RESOURCES_DIR) and the theme from the settings, so a test points the
// first at a folder of its choice and keeps its settings in a temporary folder under its own
// organisation and application names; everything is put back when the object goes.

#include <QCoreApplication>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

class ScopedResources
{
public:
    // folder empty: a fresh temporary folder (resourcesFolder() names it).
    explicit ScopedResources(const QString &folder = QString())
        : m_previousResources(qgetenv("OVALDRA_RESOURCES_DIR"))
        , m_hadResources(qEnvironmentVariableIsSet("OVALDRA_RESOURCES_DIR"))
        , m_organization(QCoreApplication::organizationName())
        , m_application(QCoreApplication::applicationName())
        , m_folder(folder.isEmpty() ? m_resources.path() : folder)
    {
        qputenv("OVALDRA_RESOURCES_DIR", m_folder.toLocal8Bit());
        QCoreApplication::setOrganizationName(QStringLiteral("OvaldraTest"));
        QCoreApplication::setApplicationName(QStringLiteral("PaintToolCoreTest"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        QSettings().clear();
    }
    ScopedResources(const ScopedResources &) = delete;
    ScopedResources &operator=(const ScopedResources &) = delete;
    ~ScopedResources()
    {
        QSettings().clear();
        QCoreApplication::setOrganizationName(m_organization);
        QCoreApplication::setApplicationName(m_application);
        if (m_hadResources)
            qputenv("OVALDRA_RESOURCES_DIR", m_previousResources);
        else
            qunsetenv("OVALDRA_RESOURCES_DIR");
    }

    QString resourcesFolder() const { return m_folder; }

private:
    QTemporaryDir m_resources;
    QTemporaryDir m_settings;
    QByteArray m_previousResources;
    bool m_hadResources;
    QString m_organization;
    QString m_application;
    QString m_folder;
};
