// belvane-cli ring: rings the phones as the actions tab's "Phone Ring" does.

#include "CliActions.h"

int RunRing(const QStringList& iArgs)
{
    CliParser aParser(CliPlainSyntax(QStringLiteral("ring"), Cli::tr("Rings the phones connected to the router.")));
    if (const std::optional<int> aExit = aParser.parse(iArgs))
        return *aExit;
    return CliRunAction(BvAction::PhoneRing);
}
