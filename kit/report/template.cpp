#include "kit/report/template.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "kit/os/apperror.h"

using namespace Qt::StringLiterals;

namespace tavro::report {

// ---- TemplateNode

QString TemplateNode::attr(QStringView name, const QString& fallback) const {
    for (const auto& a : attrs)
        if (a.first == name) return a.second;
    return fallback;
}

bool TemplateNode::has(QStringView name) const {
    for (const auto& a : attrs)
        if (a.first == name) return true;
    return false;
}

double TemplateNode::number(QStringView name, double fallback) const {
    for (const auto& a : attrs) {
        if (a.first != name) continue;
        bool ok = false;
        // Files of some installations write a decimal comma.
        QString v = a.second;
        v.replace(u',', u'.');
        const double d = v.toDouble(&ok);
        return ok ? d : fallback;
    }
    return fallback;
}

int TemplateNode::integer(QStringView name, int fallback) const {
    for (const auto& a : attrs) {
        if (a.first != name) continue;
        bool ok = false;
        const int v = a.second.toInt(&ok);
        return ok ? v : fallback;
    }
    return fallback;
}

bool TemplateNode::flag(QStringView name, bool fallback) const {
    for (const auto& a : attrs) {
        if (a.first != name) continue;
        if (a.second.compare(u"True", Qt::CaseInsensitive) == 0) return true;
        if (a.second.compare(u"False", Qt::CaseInsensitive) == 0) return false;
        return fallback;
    }
    return fallback;
}

void TemplateNode::setAttr(const QString& name, const QString& value, bool removeEmpty) {
    if (removeEmpty && value.isEmpty()) {
        removeAttr(name);
        return;
    }
    for (auto& a : attrs)
        if (a.first == name) {
            a.second = value;
            return;
        }
    attrs.emplace_back(name, value);
}

void TemplateNode::removeAttr(QStringView name) {
    std::erase_if(attrs, [&](const auto& a) { return a.first == name; });
}

const TemplateNode* TemplateNode::child(QStringView t) const {
    for (const auto& c : children)
        if (c.tag == t) return &c;
    return nullptr;
}

TemplateNode* TemplateNode::child(QStringView t) {
    for (auto& c : children)
        if (c.tag == t) return &c;
    return nullptr;
}

TemplateNode* TemplateNode::findByName(QStringView n) {
    if (attr(u"Name") == n) return this;
    for (auto& c : children)
        if (TemplateNode* f = c.findByName(n)) return f;
    return nullptr;
}

const TemplateNode* TemplateNode::findByName(QStringView n) const {
    return const_cast<TemplateNode*>(this)->findByName(n);
}

TemplateNode* TemplateNode::parentOf(QStringView n) {
    for (auto& c : children) {
        if (c.attr(u"Name") == n) return this;
        if (TemplateNode* p = c.parentOf(n)) return p;
    }
    return nullptr;
}

// ---- Reading

namespace {

QString where(const QXmlStreamReader& r) {
    return u"satır %1, sütun %2"_s.arg(r.lineNumber()).arg(r.columnNumber());
}

// The declared encoding of an XML text, lower case; empty when none is declared.
QByteArray declaredEncoding(const QByteArray& data) {
    if (!data.startsWith("<?xml")) return {};
    const qsizetype end = data.indexOf("?>");
    if (end < 0) return {};
    const QByteArray decl = data.left(end);
    const qsizetype at = decl.indexOf("encoding=");
    if (at < 0) return {};
    const char quote = decl.size() > at + 9 ? decl.at(at + 9) : '"';
    const qsizetype close = decl.indexOf(quote, at + 10);
    if (close < 0) return {};
    return decl.mid(at + 10, close - at - 10).toLower();
}

// Installations on Turkish Windows write ANSI files; these are read as Windows-1254 where the
// platform's converter knows it, else as Latin-1 (letters outside it become lookalikes).
QString decodeAnsi(const QByteArray& data, const QByteArray& encoding) {
    QStringDecoder dec(encoding.isEmpty() ? "windows-1254" : encoding.constData());
    if (dec.isValid()) return dec.decode(data);
    return QString::fromLatin1(data);
}

bool validUtf8(const QByteArray& data) {
    QStringDecoder dec(QStringDecoder::Utf8);
    const QString text = dec.decode(data);  // the decoding runs when converted
    return !dec.hasError();
}

}  // namespace

ReportTemplate::ReportTemplate() {
    m_root.tag = u"TfrxReport"_s;
    m_root.attrs = {{u"Version"_s, u"6.0"_s},
                    {u"DotMatrixReport"_s, u"False"_s},
                    {u"PreviewOptions.Buttons"_s, u"4095"_s},
                    {u"PreviewOptions.Zoom"_s, u"1"_s},
                    {u"PrintOptions.Printer"_s, u"Default"_s},
                    {u"ReportOptions.Author"_s, u"Morvane"_s},
                    {u"ScriptLanguage"_s, u"PascalScript"_s}};
    TemplateNode data;
    data.tag = u"TfrxDataPage"_s;
    data.attrs = {{u"Name"_s, u"Data"_s},
                  {u"Height"_s, u"1000"_s},
                  {u"Left"_s, u"0"_s},
                  {u"Top"_s, u"0"_s},
                  {u"Width"_s, u"1000"_s}};
    m_root.children.push_back(std::move(data));
    m_root.children.push_back(newPage(u"Page1"_s));
}

TemplateNode ReportTemplate::newPage(const QString& name) {
    TemplateNode p;
    p.tag = u"TfrxReportPage"_s;
    p.attrs = {{u"Name"_s, name},
               {u"PaperWidth"_s, u"210"_s},
               {u"PaperHeight"_s, u"297"_s},
               {u"PaperSize"_s, u"9"_s},
               {u"LeftMargin"_s, u"10"_s},
               {u"RightMargin"_s, u"10"_s},
               {u"TopMargin"_s, u"10"_s},
               {u"BottomMargin"_s, u"10"_s},
               {u"Orientation"_s, u"poPortrait"_s}};
    return p;
}

bool ReportTemplate::load(const QString& path) {
    m_issues.clear();
    m_file = path;
    QFileInfo info(path);
    if (!info.exists() || !info.isFile()) return false;
    if (info.size() > kMaxFileSize) {
        m_root = ReportTemplate().m_root;
        m_issues.append(
            {info.fileName(), u"Şablon dosyası çok büyük (%1 MB); en çok %2 MB okunur."_s
                                  .arg(info.size() / (1024 * 1024))
                                  .arg(kMaxFileSize / (1024 * 1024))});
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        m_root = ReportTemplate().m_root;
        m_issues.append({info.fileName(), u"Şablon dosyası açılamadı: %1"_s.arg(f.errorString())});
        return false;
    }
    return loadData(f.readAll(), info.fileName());
}

bool ReportTemplate::loadData(const QByteArray& data, const QString& source) {
    m_issues.clear();
    auto issue = [&](const QString& at, const QString& text) {
        m_issues.append({source.isEmpty() ? at : source + u", "_s + at, text});
    };
    if (data.size() > kMaxFileSize) {
        m_root = ReportTemplate().m_root;
        issue({}, u"Şablon çok büyük; en çok %1 MB okunur."_s.arg(kMaxFileSize / (1024 * 1024)));
        return false;
    }

    QXmlStreamReader r;
    const QByteArray enc = declaredEncoding(data);
    const bool ansi =
        (!enc.isEmpty() && !enc.startsWith("utf")) || (enc.isEmpty() && !validUtf8(data));
    if (ansi) {
        QString text = decodeAnsi(data, enc);
        // The declaration would name an encoding the text no longer has.
        if (text.startsWith(u"<?xml")) {
            const qsizetype end = text.indexOf(u"?>");
            if (end > 0) text.remove(0, end + 2);
        }
        r.addData(text);
    } else {
        r.addData(data);
    }

    std::vector<TemplateNode> stack;
    TemplateNode root;
    bool haveRoot = false;
    while (!r.atEnd()) {
        const auto token = r.readNext();
        if (token == QXmlStreamReader::StartElement) {
            TemplateNode n;
            n.tag = r.name().toString();
            const auto attributes = r.attributes();
            n.attrs.reserve(size_t(attributes.size()));
            for (const auto& a : attributes)
                n.attrs.emplace_back(a.qualifiedName().toString(), a.value().toString());
            stack.push_back(std::move(n));
        } else if (token == QXmlStreamReader::EndElement) {
            TemplateNode n = std::move(stack.back());
            stack.pop_back();
            if (stack.empty()) {
                root = std::move(n);
                haveRoot = true;
            } else {
                stack.back().children.push_back(std::move(n));
            }
        } else if (token == QXmlStreamReader::Characters && !r.isWhitespace() && !stack.empty()) {
            stack.back().text += r.text();
        }
    }
    if (r.hasError()) {
        const bool truncated = r.error() == QXmlStreamReader::PrematureEndOfDocumentError;
        if (stack.empty() && !haveRoot) {
            m_root = ReportTemplate().m_root;
            issue(where(r), truncated ? u"Şablon dosyası boş ya da yarıda kesilmiş."_s
                                      : u"Şablon bir fr3 (XML) dosyası değil."_s);
            return false;
        }
        issue(where(r),
              truncated ? u"Şablon dosyası yarıda kesilmiş; okunabilen kısmı kullanılıyor."_s
                        : u"Şablon dosyasının XML yapısı bozuk; okunabilen kısmı kullanılıyor."_s);
        // Close what was open, so the part read so far stays usable.
        while (!stack.empty()) {
            TemplateNode n = std::move(stack.back());
            stack.pop_back();
            if (stack.empty()) {
                root = std::move(n);
                haveRoot = true;
            } else {
                stack.back().children.push_back(std::move(n));
            }
        }
    }
    if (!haveRoot || root.tag != u"TfrxReport") {
        m_root = ReportTemplate().m_root;
        issue({}, u"Şablonun kökü TfrxReport değil (%1); rapor şablonu olarak okunamadı."_s.arg(
                      haveRoot ? root.tag : u"boş"_s));
        return false;
    }
    m_root = std::move(root);
    return true;
}

// ---- Writing

namespace {

void writeNode(QXmlStreamWriter& w, const TemplateNode& n) {
    w.writeStartElement(n.tag);
    for (const auto& a : n.attrs) w.writeAttribute(a.first, a.second);
    if (!n.text.isEmpty()) w.writeCharacters(n.text);
    for (const auto& c : n.children) writeNode(w, c);
    w.writeEndElement();
}

}  // namespace

QByteArray ReportTemplate::save() const {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument(u"1.0"_s, false);
    writeNode(w, m_root);
    w.writeEndDocument();
    return out;
}

void ReportTemplate::saveFile(const QString& path) const {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw AppError(u"Şablon kaydedilemedi: %1 (%2)"_s.arg(path, f.errorString()));
    f.write(save());
    if (!f.commit()) throw AppError(u"Şablon kaydedilemedi: %1 (%2)"_s.arg(path, f.errorString()));
}

std::vector<TemplateNode*> ReportTemplate::reportPages() {
    std::vector<TemplateNode*> out;
    for (auto& c : m_root.children)
        if (c.tag == u"TfrxReportPage") out.push_back(&c);
    return out;
}

std::vector<const TemplateNode*> ReportTemplate::reportPages() const {
    std::vector<const TemplateNode*> out;
    for (const auto& c : m_root.children)
        if (c.tag == u"TfrxReportPage") out.push_back(&c);
    return out;
}

QString ReportTemplate::uniqueName(const QString& prefix) const {
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        if (!m_root.findByName(name)) return name;
    }
}

QString findFileIgnoringCase(const QString& folder, const QString& fileName) {
    const QString exact = QDir(folder).filePath(fileName);
    if (QFileInfo(exact).isFile()) return exact;
    const QDir dir(folder);
    for (const QString& entry : dir.entryList(QDir::Files))
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
    return {};
}

}  // namespace tavro::report
