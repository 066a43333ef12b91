#pragma once

#include <QString>
#include <memory>

// A settings file with the platform's INI rules: sections and keys compared without regard to case,
// comments kept when the file is rewritten, a missing file or key read as "", a value between
// quotes read without them. Text is UTF-8.
class IniFile {
public:
    IniFile();
    // Loads `path` (see load()).
    explicit IniFile(const QString& path);
    ~IniFile();
    IniFile(IniFile&&) noexcept;
    IniFile& operator=(IniFile&&) noexcept;
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // Reads the file; a missing file is an empty one. False (with errorString()) only when the
    // file exists but cannot be read. Either way `path` is where save() writes.
    bool load(const QString& path);
    const QString& path() const { return m_path; }

    QString readString(const QString& section, const QString& key) const;
    // Changes the loaded text; nothing reaches the disk before save().
    void writeString(const QString& section, const QString& key, const QString& value);
    void eraseSection(const QString& section);
    bool hasSection(const QString& section) const;

    // Writes the whole file at once (a crash never leaves half a file); creates it when missing.
    bool save();
    // The same for a file that holds a secret: readable and writable by its owner alone (0600), or
    // also readable by the members of `group` (0640), from the moment it appears under its name.
    bool saveRestricted(const QString& group = {});
    const QString& errorString() const { return m_error; }

private:
    bool write(bool restricted, const QString& group);
    struct Impl;
    std::unique_ptr<Impl> d;
    QString m_path;
    QString m_error;
};
