#include <QLocale>
#include <QStringList>

#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    // Every fixture carries English and German tables: German must win, so that the
    // catalogue is not simply the first table or the English fallback.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::AddCustomContext(
        "ui_languages", QLocale().uiLanguages().join(QLatin1String(", ")).toStdString());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
