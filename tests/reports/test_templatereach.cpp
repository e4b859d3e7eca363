// A template reaches nothing outside its report: external entities, file
// and network references and functions of the outside world print nothing
// of the file and run nothing.
#include "ReportFixtures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace zep3::reports;
using namespace zep3::reports::testing;

TEST(TemplateReach, NoFileProcessOrSqlIsReachedFromATemplate)
{
    QTemporaryDir dir;
    const QString secret = dir.filePath(QStringLiteral("secret.txt"));
    {
        QFile f(secret);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("TAJNE-DANE-123\n");
    }
    const QString marker = dir.filePath(QStringLiteral("ran"));
    const QString page = QStringLiteral("<page><band height=\"10\"><text width=\"100\" text=\"%1\"/></band></page>");
    const QString head = QStringLiteral("<report><datasets><dataset alias=\"Q\"/></datasets>");
    const QString cases[] = {
        // an external entity naming a file, in the DTD and as a parameter entity
        QStringLiteral("<!DOCTYPE report [<!ENTITY x SYSTEM \"file://%1\">]>").arg(secret) + head + page.arg(QStringLiteral("&x;"))
            + QStringLiteral("</report>"),
        QStringLiteral("<!DOCTYPE report [<!ENTITY % p SYSTEM \"file://%1\"> %p;]>").arg(secret) + head
            + page.arg(QStringLiteral("a")) + QStringLiteral("</report>"),
        // XInclude
        head + QStringLiteral("<xi:include xmlns:xi=\"http://www.w3.org/2001/XInclude\" href=\"%1\" parse=\"text\"/>").arg(secret)
            + page.arg(QStringLiteral("a")) + QStringLiteral("</report>"),
        // names of the outside world in expressions
        head + page.arg(QStringLiteral("[LoadFile('%1')]").arg(secret)) + QStringLiteral("</report>"),
        head + page.arg(QStringLiteral("[Exec('touch %1')]").arg(marker)) + QStringLiteral("</report>"),
        head + page.arg(QStringLiteral("[Q.&quot;nazwa&quot;; DROP TABLE przedmiot]")) + QStringLiteral("</report>"),
        head + page.arg(QStringLiteral("[SELECT(1)]")) + QStringLiteral("</report>"),
    };
    const Data data{{"Q", table({"nazwa"}, {{QStringLiteral("Fizyka")}})}};
    for (const QString& xml : cases) {
        try {
            const Pages pages = run(xml, data);
            for (const Page& p : pages)
                for (const QString& t : texts(p))
                    EXPECT_FALSE(t.contains(QStringLiteral("TAJNE"))) << xml.toStdString();
        } catch (const ReportError& e) {
            EXPECT_FALSE(e.text().contains(QStringLiteral("TAJNE"))) << e.text().toStdString();
        }
        EXPECT_FALSE(QFile::exists(marker)) << xml.toStdString();
    }
}
