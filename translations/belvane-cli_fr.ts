<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en">
<context>
    <name>Cli</name>
    <message>
        <location filename="../cli/main.cpp" line="+44"/>
        <source>edit the configuration file of the configuration folder</source>
        <translation>modifier le fichier de configuration du dossier de configuration</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>sign in and make one service request, e.g. call DeviceInfo:get
(--repeater KEY: on that repeater&apos;s own session)</source>
        <translation>se connecter et faire une requête de service, p. ex. call DeviceInfo:get
(--repeater CLÉ : dans la session propre à ce répéteur)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>list the router&apos;s devices as the device list shows them</source>
        <translation>lister les appareils de la Livebox comme la liste des appareils les montre</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>show one device&apos;s information page</source>
        <translation>afficher la page d&apos;informations d&apos;un appareil</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>block a device through the time-of-day schedule</source>
        <translation>bloquer un appareil par la programmation horaire</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>lift the block of a device</source>
        <translation>lever le blocage d&apos;un appareil</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>set or remove a device&apos;s local and router names</source>
        <translation>donner ou retirer le nom local et le nom Livebox d&apos;un appareil</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>set the device type the router records</source>
        <translation>définir le type d&apos;appareil que la Livebox enregistre</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>print the router&apos;s device events as they come, one JSON object per line</source>
        <translation>afficher les événements des appareils de la Livebox au fil de l&apos;eau, un objet JSON par ligne</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>switch Wi-Fi on or off</source>
        <translation>activer ou désactiver le Wi-Fi</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>switch the guest Wi-Fi on or off</source>
        <translation>activer ou désactiver le Wi-Fi invité</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>switch the Wi-Fi scheduler on or off</source>
        <translation>activer ou désactiver la programmation du Wi-Fi</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ring the phones</source>
        <translation>faire sonner les téléphones</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>show the state of the front-panel LEDs</source>
        <translation>afficher l&apos;état des voyants de la façade</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>reboot the router (needs --yes)</source>
        <translation>redémarrer la Livebox (demande --yes)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>list the router&apos;s reboots as JSON</source>
        <translation>lister les redémarrages de la Livebox en JSON</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>show the Wi-Fi global status of the router and its repeaters as JSON</source>
        <translation>afficher l&apos;état Wi-Fi global de la Livebox et de ses répéteurs en JSON</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>write the router&apos;s eight information pages as the information tab exports them
(--repeater KEY: a repeater&apos;s three pages)</source>
        <translation>écrire les huit pages d&apos;informations de la Livebox comme l&apos;onglet Informations les exporte
(--repeater CLÉ : les trois pages d&apos;un répéteur)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>print the router&apos;s Wi-Fi status record as JSON</source>
        <translation>afficher l&apos;état Wi-Fi de la Livebox en JSON</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>list the Wi-Fi repeaters among the router&apos;s devices as JSON</source>
        <translation>lister en JSON les répéteurs Wi-Fi parmi les appareils de la Livebox</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>print the presence journal&apos;s entries (who joined, left, moved...), as JSON lines or CSV</source>
        <translation>afficher les entrées du journal de présence (arrivées, départs, déplacements...) en JSON ou CSV</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>list the watch rules as JSON, or add (--add WHEN ...) or remove (--remove ID) one</source>
        <translation>lister les règles de surveillance en JSON,
ou en ajouter une (--add QUAND ...) ou en retirer une (--remove ID)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>watch the router without the window: journal, watch rules, one JSON line per entry,
metrics for Prometheus (--metrics HOST:PORT)</source>
        <translation>surveiller la Livebox sans la fenêtre : journal, règles de surveillance, une ligne JSON par entrée,
métriques pour Prometheus (--metrics HÔTE:PORT)</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Usage: belvane-cli COMMAND [OPTIONS] [ARGUMENTS]
       belvane-cli COMMAND --help</source>
        <translation>Utilisation : belvane-cli COMMANDE [OPTIONS] [ARGUMENTS]
              belvane-cli COMMANDE --help</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Commands:</source>
        <translation>Commandes :</translation>
    </message>
    <message>
        <location line="+2"/>
        <location filename="../cli/CliParser.cpp" line="+134"/>
        <source>Options:</source>
        <translation>Options :</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../cli/CliParser.cpp" line="-65"/>
        <source>show this help</source>
        <translation>afficher cette aide</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>show this help and then every command&apos;s help</source>
        <translation>afficher cette aide puis l&apos;aide de chaque commande</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>show the version</source>
        <translation>afficher la version</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Exit status of call, devices and events: 0 success, 1 request failed, 2 password refused,
3 router unreachable; 64 bad usage. With --repeater, 1 also when the router lists no repeater
with that key, 2 and 3 also for the repeater (an inactive repeater is unreachable).
</source>
        <translation>Code de sortie de call, devices et events : 0 succès, 1 échec de la requête, 2 mot de passe
refusé, 3 Livebox injoignable ; 64 mauvaise utilisation. Avec --repeater, 1 aussi quand la Livebox
ne liste aucun répéteur de cette clé, 2 et 3 aussi pour le répéteur (un répéteur inactif est
injoignable).
</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Commands</source>
        <translation>Commandes</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>belvane-cli: %1 (see belvane-cli --help)</source>
        <translation>belvane-cli : %1 (voir belvane-cli --help)</translation>
    </message>
    <message>
        <location line="+44"/>
        <location filename="../cli/CliParser.cpp" line="-34"/>
        <source>unknown option &quot;%1&quot;</source>
        <translation>option inconnue « %1 »</translation>
    </message>
    <message>
        <location line="+35"/>
        <location line="+4"/>
        <source>unknown command &quot;%1&quot;</source>
        <translation>commande inconnue « %1 »</translation>
    </message>
    <message>
        <location filename="../cli/Cli.h" line="+63"/>
        <source>Exit status: 0 success, 1 request failed, 2 password refused, 3 router unreachable, 64 bad usage.</source>
        <translation>Code de sortie : 0 succès, 1 échec de la requête, 2 mot de passe refusé, 3 Livebox injoignable, 64
mauvaise utilisation.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Exit status: 0 success, 1 request failed or no repeater with that key, 2 password refused (by the
router or the repeater), 3 router or repeater unreachable (an inactive repeater too), 64 bad usage.</source>
        <translation>Code de sortie : 0 succès, 1 échec de la requête ou aucun répéteur de cette clé, 2 mot de passe
refusé (par la Livebox ou le répéteur), 3 Livebox ou répéteur injoignable (un répéteur inactif
aussi), 64 mauvaise utilisation.</translation>
    </message>
    <message>
        <location filename="../cli/CliActions.h" line="+64"/>
        <source>With --repeater, on that repeater, as its tab&apos;s buttons do.</source>
        <translation>Avec --repeater, sur ce répéteur, comme les boutons de son onglet.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>the new state</source>
        <translation>le nouvel état</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>switch</source>
        <translation>activer ou désactiver</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>say on or off</source>
        <translation>indiquez on ou off</translation>
    </message>
    <message>
        <location filename="../cli/CliBlock.cpp" line="+18"/>
        <location line="+3"/>
        <location filename="../cli/CliConfig.cpp" line="+37"/>
        <location filename="../cli/CliDevice.cpp" line="+19"/>
        <location line="+6"/>
        <location filename="../cli/CliJournal.cpp" line="+42"/>
        <location filename="../cli/CliName.cpp" line="+24"/>
        <location line="+4"/>
        <location filename="../cli/CliRepeater.cpp" line="+40"/>
        <location filename="../cli/CliRules.cpp" line="+38"/>
        <location line="+1"/>
        <location filename="../cli/CliType.cpp" line="+16"/>
        <source>KEY</source>
        <translation>CLÉ</translation>
    </message>
    <message>
        <location line="-2"/>
        <source>Blocks the device&apos;s access through the router&apos;s time-of-day schedule.</source>
        <translation>Bloque l&apos;accès de l&apos;appareil par la programmation horaire de la Livebox.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Lifts the block of the device&apos;s access through the router&apos;s time-of-day schedule.</source>
        <translation>Lève le blocage de l&apos;accès de l&apos;appareil par la programmation horaire de la Livebox.</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../cli/CliDevice.cpp" line="+0"/>
        <location filename="../cli/CliName.cpp" line="+0"/>
        <location filename="../cli/CliType.cpp" line="+0"/>
        <source>the device&apos;s key (its MAC address)</source>
        <translation>la clé de l&apos;appareil (son adresse MAC)</translation>
    </message>
    <message>
        <location line="+9"/>
        <location filename="../cli/CliDevice.cpp" line="+15"/>
        <location filename="../cli/CliName.cpp" line="+14"/>
        <source>a device key is needed</source>
        <translation>il faut une clé d&apos;appareil</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Device %1 successfully blocked.</source>
        <translation>Appareil %1 bloqué.</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Device %1 successfully unblocked.</source>
        <translation>Appareil %1 débloqué.</translation>
    </message>
    <message>
        <location filename="../cli/CliCall.cpp" line="+21"/>
        <source>PATH [JSON-OBJECT]</source>
        <translation>CHEMIN [OBJET-JSON]</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Signs in to the router of the configuration file (reusing the saved session state, as the window
does), makes one service request and prints its result as JSON indented by 2, members in the
order the router sent them.</source>
        <translation>Se connecte à la Livebox du fichier de configuration (en reprenant l&apos;état de session enregistré,
comme la fenêtre), fait une requête de service et affiche son résultat en JSON indenté de 2, les
membres dans l&apos;ordre où la Livebox les a envoyés.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>PATH</source>
        <translation>CHEMIN</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>the service, a colon and the method, e.g. DeviceInfo:get or NeMo.Intf.lan:getMIBs</source>
        <translation>le service, deux-points et la méthode, p. ex. DeviceInfo:get ou NeMo.Intf.lan:getMIBs</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>JSON-OBJECT</source>
        <translation>OBJET-JSON</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>the call&apos;s arguments, e.g. &apos;{&quot;mibs&quot;: &quot;gpon&quot;}&apos;; none when left out</source>
        <translation>les arguments de l&apos;appel, p. ex. &apos;{&quot;mibs&quot;: &quot;gpon&quot;}&apos; ; aucun s&apos;il est omis</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>make the request</source>
        <translation>faire la requête</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The router context is not released at the end: the saved session state stays valid, so the next
call costs one check request instead of a new sign-in. A repeater&apos;s context is released at the
end. A reply that carries the router&apos;s &quot;errors&quot; is a failed request.
</source>
        <translation>Le contexte de la Livebox n&apos;est pas libéré à la fin : l&apos;état de session enregistré reste valable,
et l&apos;appel suivant ne coûte qu&apos;une requête de vérification au lieu d&apos;une nouvelle connexion. Le
contexte d&apos;un répéteur est libéré à la fin. Une réponse qui porte les &quot;errors&quot; de la Livebox est
une requête en échec.
</translation>
    </message>
    <message>
        <location line="+35"/>
        <source>a PATH is needed</source>
        <translation>il faut un CHEMIN</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>the path &quot;%1&quot; names no method (expected SERVICE:METHOD)</source>
        <translation>le chemin « %1 » ne nomme aucune méthode (attendu : SERVICE:MÉTHODE)</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>the arguments are not valid JSON: %1</source>
        <translation>les arguments ne sont pas du JSON valide : %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>the arguments must be a JSON object, such as {&quot;name&quot;: &quot;value&quot;}</source>
        <translation>les arguments doivent être un objet JSON, comme {&quot;name&quot;: &quot;value&quot;}</translation>
    </message>
    <message>
        <location filename="../cli/CliConfig.cpp" line="-11"/>
        <source>Loads the configuration file of the configuration folder (creating it when missing), applies
the options and saves the file when anything changed.</source>
        <translation>Charge le fichier de configuration du dossier de configuration (en le créant s&apos;il manque),
applique les options et enregistre le fichier si quelque chose a changé.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>the router&apos;s base URL; it should end with &quot;/&quot;</source>
        <translation>l&apos;URL de base de la Livebox ; elle doit finir par &quot;/&quot;</translation>
    </message>
    <message>
        <location line="+0"/>
        <location filename="../cli/CliRules.cpp" line="+5"/>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>the router&apos;s administrator user name</source>
        <translation>le nom d&apos;utilisateur administrateur de la Livebox</translation>
    </message>
    <message>
        <location line="+0"/>
        <location filename="../cli/CliName.cpp" line="-12"/>
        <location line="+1"/>
        <location filename="../cli/CliWatch.cpp" line="+93"/>
        <source>NAME</source>
        <translation>NOM</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>read the password as one line from standard input</source>
        <translation>lire le mot de passe sur une ligne de l&apos;entrée standard</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>read the vendor-lookup key as one line from standard input; with
--password-stdin too, the password is the first line and the key the second</source>
        <translation>lire la clé de recherche des fabricants sur une ligne de l&apos;entrée standard ; avec
--password-stdin aussi, le mot de passe est la première ligne et la clé la seconde</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>accept the repeater with this device key (a MAC address, see belvane-cli
repeaters) for the router&apos;s account; may be given more than once</source>
        <translation>accepter le répéteur de cette clé d&apos;appareil (une adresse MAC, voir belvane-cli
repeaters) pour le compte de la Livebox ; peut être donnée plusieurs fois</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>print the settings; the password and the key show only as (set) or (empty)</source>
        <translation>afficher les réglages ; le mot de passe et la clé n&apos;apparaissent que comme (défini) ou (vide)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Exit status: 0 success, 1 the file could not be saved, 64 bad usage.</source>
        <translation>Code de sortie : 0 succès, 1 le fichier n&apos;a pas pu être enregistré, 64 mauvaise utilisation.</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>(empty)</source>
        <translation>(vide)</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>(set)</source>
        <translation>(défini)</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>the user name may not be empty</source>
        <translation>le nom d&apos;utilisateur ne peut pas être vide</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>the --trust-repeater key is empty</source>
        <translation>la clé de --trust-repeater est vide</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>Warning: the Livebox URL &quot;%1&quot; does not end with &quot;/&quot;; requests will go to wrong addresses.</source>
        <translation>Attention : l&apos;URL de la Livebox « %1 » ne finit pas par &quot;/&quot; ; les requêtes iront à de mauvaises adresses.</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Configuration folder:</source>
        <translation>Dossier de configuration :</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>(none)</source>
        <translation>(aucun)</translation>
    </message>
    <message>
        <location filename="../cli/CliCoreTexts.cpp" line="+13"/>
        <source>Wifi activated.</source>
        <translation>Wi-Fi activé.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Wifi deactivated.</source>
        <translation>Wi-Fi désactivé.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Guest Wifi activated. Reactivate Scheduler if required.</source>
        <translation>Wi-Fi invité activé. Réactivez la programmation du Wi-Fi si besoin.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Guest Wifi deactivated.</source>
        <translation>Wi-Fi invité désactivé.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Scheduler activated.</source>
        <translation>Programmation du Wi-Fi activée.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Scheduler deactivated.</source>
        <translation>Programmation du Wi-Fi désactivée.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Phone should be ringing.</source>
        <translation>Les téléphones devraient sonner.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Wifi activated (probably only 5GHz).</source>
        <translation>Wi-Fi activé (sans doute le 5 GHz seulement).</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Wifi deactivated (probably only 5GHz).</source>
        <translation>Wi-Fi désactivé (sans doute le 5 GHz seulement).</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Repeater is now restarting.</source>
        <translation>Le répéteur redémarre.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Livebox name successfully assigned.</source>
        <translation>Nom Livebox attribué.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Livebox name successfully removed.</source>
        <translation>Nom Livebox retiré.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Type successfully assigned.</source>
        <translation>Type attribué.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Internet = </source>
        <translation>Internet = </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Wifi = </source>
        <translation>Wi-Fi = </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>VoIP = </source>
        <translation>Téléphone = </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>LAN = </source>
        <translation>Réseau local = </translation>
    </message>
    <message>
        <location filename="../cli/CliDevice.cpp" line="-20"/>
        <source>Signs in to the configured router and prints the information page of one device, one
&quot;attribute = value&quot; line each, as the export of an information page writes them. The
manufacturer is looked up when a vendor lookup key is configured. Control characters are
shown as escapes such as \x1b.</source>
        <translation>Se connecte à la Livebox configurée et affiche la page d&apos;informations d&apos;un appareil, une ligne
&quot;attribut = valeur&quot; par attribut, comme l&apos;export d&apos;une page d&apos;informations les écrit. Le fabricant est
recherché quand une clé de recherche des fabricants est configurée. Les caractères de contrôle
sont montrés en séquences d&apos;échappement comme \x1b.</translation>
    </message>
    <message>
        <location filename="../cli/CliDevices.cpp" line="+27"/>
        <source>Signs in to the configured router and lists its devices as the device list shows them after
a load, active devices first: local name (UNKNOWN when the device-name table lacks it), the
router&apos;s name, MAC, IPv4 address, link, activity and type. Control characters in names are
shown as escapes such as \x1b.</source>
        <translation>Se connecte à la Livebox configurée et liste ses appareils comme la liste des appareils les montre
après un chargement, les appareils actifs d&apos;abord : nom local (INCONNU quand la table des noms
d&apos;appareils ne l&apos;a pas), nom Livebox, MAC, adresse IPv4, lien, activité et type. Les caractères de
contrôle des noms sont montrés en séquences d&apos;échappement comme \x1b.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>print an array of objects with &quot;Key&quot;, &quot;Name&quot; (null without a local name), &quot;LBName&quot;,
&quot;MAC&quot;, &quot;IP&quot;, &quot;Link&quot;, &quot;Active&quot; and &quot;Type&quot;</source>
        <translation>afficher un tableau d&apos;objets avec &quot;Key&quot;, &quot;Name&quot; (null sans nom local), &quot;LBName&quot;,
&quot;MAC&quot;, &quot;IP&quot;, &quot;Link&quot;, &quot;Active&quot; et &quot;Type&quot;</translation>
    </message>
    <message>
        <location line="+63"/>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Livebox Name</source>
        <translation>Nom Livebox</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>MAC</source>
        <translation>MAC</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Link</source>
        <translation>Lien</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Active</source>
        <translation>Actif</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>yes</source>
        <translation>oui</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>no</source>
        <translation>non</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>UNKNOWN</source>
        <comment>a device without a local name</comment>
        <translation>INCONNU</translation>
    </message>
    <message>
        <location filename="../cli/CliEvents.cpp" line="+20"/>
        <source>Signs in to the router of the configuration file and follows its device event channel, printing
each event received as one JSON object per line, members in the order the router sent them,
until interrupted or until N events were printed. A failed event request is tried again after a
pause (1 s, doubling up to 30 s), with one error line per run of failures; while the router takes
no connections, the companion looks every second whether it is back and then goes on at once.
After a context expiry the companion signs in again and opens a new channel.</source>
        <translation>Se connecte à la Livebox du fichier de configuration et suit son canal d&apos;événements des appareils,
en affichant chaque événement reçu comme un objet JSON par ligne, les membres dans l&apos;ordre où la
Livebox les a envoyés, jusqu&apos;à une interruption ou jusqu&apos;à N événements affichés. Une requête
d&apos;événements en échec est retentée après une pause (1 s, doublée jusqu&apos;à 30 s), avec une ligne
d&apos;erreur par série d&apos;échecs ; tant que la Livebox refuse les connexions, belvane-cli regarde
chaque seconde si elle est revenue, puis reprend aussitôt. Après l&apos;expiration d&apos;un contexte,
belvane-cli se reconnecte et ouvre un nouveau canal.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>stop after N events</source>
        <translation>s&apos;arrêter après N événements</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../cli/CliWatch.cpp" line="+1"/>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <location line="+18"/>
        <location filename="../cli/CliWatch.cpp" line="+386"/>
        <source>the count &quot;%1&quot; is not a whole number above 0</source>
        <translation>le nombre « %1 » n&apos;est pas un entier supérieur à 0</translation>
    </message>
    <message>
        <location filename="../cli/CliExport.cpp" line="+27"/>
        <source>[FILE]</source>
        <translation>[FICHIER]</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Signs in to the router of the configuration file and writes its eight information pages, in the
order of the information tab&apos;s buttons, exactly as the tab&apos;s &quot;Export...&quot; writes them. With
--repeater, writes the three pages of that repeater (repeater, Wi-Fi, LAN) as its tab&apos;s &quot;Export...&quot;
does, read on the repeater&apos;s own session: signed in with the router&apos;s account and a new session,
signed out (its context released) at the end.</source>
        <translation>Se connecte à la Livebox du fichier de configuration et écrit ses huit pages d&apos;informations, dans
l&apos;ordre des boutons de l&apos;onglet Informations, exactement comme son « Export... » les écrit. Avec
--repeater, écrit les trois pages de ce répéteur (répéteur, Wi-Fi, réseau local) comme le fait
« Export... » dans son onglet, lues dans la session propre au répéteur : connectée avec le compte de
la Livebox dans une nouvelle session, déconnectée (son contexte libéré) à la fin.</translation>
    </message>
    <message>
        <location line="+6"/>
        <location line="+5"/>
        <location filename="../cli/CliWatch.cpp" line="-394"/>
        <location line="+2"/>
        <source>FILE</source>
        <translation>FICHIER</translation>
    </message>
    <message>
        <location line="-5"/>
        <source>the same as --file FILE</source>
        <translation>comme --file FICHIER</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>write to FILE (created or replaced, owner-only: it holds the Wi-Fi
pass phrases) instead of standard output, where control characters
are shown as escapes such as \x1b</source>
        <translation>écrire dans FICHIER (créé ou remplacé, lisible par vous seul : il contient les
mots de passe Wi-Fi) au lieu de la sortie standard, où les caractères de contrôle
sont montrés en séquences d&apos;échappement comme \x1b</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>export the three pages</source>
        <translation>exporter les trois pages</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>A page query that fails gives its error line in the text, as in the tab.
A file that cannot be created is a failed request.
</source>
        <translation>Une requête de page en échec donne sa ligne d&apos;erreur dans le texte, comme dans l&apos;onglet.
Un fichier qui ne peut pas être créé est une requête en échec.
</translation>
    </message>
    <message>
        <location line="+40"/>
        <source>give the file once: --file FILE or FILE</source>
        <translation>donnez le fichier une seule fois : --file FICHIER ou FICHIER</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>the file name is empty</source>
        <translation>le nom de fichier est vide</translation>
    </message>
    <message>
        <location filename="../cli/CliGuest.cpp" line="+7"/>
        <source>Switches the guest Wi-Fi on or off, as the actions tab&apos;s buttons do, and prints their text.</source>
        <translation>Active ou désactive le Wi-Fi invité, comme les boutons de l&apos;onglet Actions, et affiche leur texte.</translation>
    </message>
    <message>
        <location filename="../cli/CliJournal.cpp" line="-10"/>
        <source>Prints the entries of the presence journal (Journal.sqlite in the configuration folder), oldest
first, one JSON object per line with the members &quot;time&quot; (ISO 8601, UTC), &quot;kind&quot;, &quot;key&quot;,
&quot;name&quot;, &quot;address&quot; and &quot;access_point&quot;; or, with --csv, the same members as CSV under a header
line. The window and the companion&apos;s watcher write the journal; this only reads it.
A TIME is ISO 8601 (2026-12-15, 2026-12-15T08:00, 2026-12-15T08:00:00Z; local time unless a
zone is given), &quot;now&quot;, or a time before now: -30m, -2h, -7d.</source>
        <translation>Affiche les entrées du journal de présence (Journal.sqlite dans le dossier de configuration), les
plus anciennes d&apos;abord, un objet JSON par ligne avec les membres &quot;time&quot; (ISO 8601, UTC), &quot;kind&quot;,
&quot;key&quot;, &quot;name&quot;, &quot;address&quot; et &quot;access_point&quot; ; ou, avec --csv, les mêmes membres en CSV sous une
ligne d&apos;en-tête. La fenêtre et la surveillance de belvane-cli écrivent le journal ; cette commande
ne fait que le lire.
Une DATE est en ISO 8601 (2026-12-15, 2026-12-15T08:00, 2026-12-15T08:00:00Z ; heure locale sauf
si un fuseau est donné), &quot;now&quot;, ou un moment avant maintenant : -30m, -2h, -7d.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>only the entries of the device with this key (its MAC address)</source>
        <translation>seulement les entrées de l&apos;appareil de cette clé (son adresse MAC)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>only entries of this kind: %1</source>
        <translation>seulement les entrées de ce genre : %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>KIND</source>
        <translation>GENRE</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>only entries from this time on</source>
        <translation>seulement les entrées à partir de cette date</translation>
    </message>
    <message>
        <location line="+0"/>
        <location line="+1"/>
        <source>TIME</source>
        <translation>DATE</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>only entries before this time</source>
        <translation>seulement les entrées avant cette date</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>CSV with a header line instead of JSON lines</source>
        <translation>CSV avec une ligne d&apos;en-tête au lieu de lignes JSON</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Exit status: 0 success, 1 no journal or one that cannot be read, 64 bad usage.</source>
        <translation>Code de sortie : 0 succès, 1 aucun journal ou un journal illisible, 64 mauvaise utilisation.</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>unknown kind &quot;%1&quot; (%2)</source>
        <translation>genre inconnu « %1 » (%2)</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>the time &quot;%1&quot; does not read (ISO 8601, &quot;now&quot;, or -30m, -2h, -7d)</source>
        <translation>la date « %1 » est illisible (ISO 8601, &quot;now&quot;, ou -30m, -2h, -7d)</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>belvane-cli journal: no journal yet (%1)</source>
        <translation>belvane-cli journal : pas encore de journal (%1)</translation>
    </message>
    <message>
        <location filename="../cli/CliLed.cpp" line="+10"/>
        <source>Prints the state and colour of the Internet, Wi-Fi, VoIP and LAN LEDs, one line each;
a LED the router does not tell about has nothing after &quot; = &quot;.</source>
        <translation>Affiche l&apos;état et la couleur des voyants Internet, Wi-Fi, Téléphone et Réseau local, une ligne
chacun ; un voyant dont la Livebox ne dit rien n&apos;a rien après &quot; = &quot;.</translation>
    </message>
    <message>
        <location filename="../cli/CliName.cpp" line="-6"/>
        <source>Sets or removes a device&apos;s local name (kept in the device-name table of the configuration
folder) and its name on the router. Options left out leave that name as it is.</source>
        <translation>Donne ou retire le nom local d&apos;un appareil (gardé dans la table des noms d&apos;appareils du dossier de
configuration) et son nom sur la Livebox. Les options omises laissent ce nom tel quel.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>the local name</source>
        <translation>le nom local</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>the router&apos;s name for the device</source>
        <translation>le nom de l&apos;appareil sur la Livebox</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>remove the local name</source>
        <translation>retirer le nom local</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>remove the router&apos;s name</source>
        <translation>retirer le nom sur la Livebox</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>a name cannot be set and removed at once</source>
        <translation>un nom ne peut pas être donné et retiré à la fois</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>nothing to do</source>
        <translation>rien à faire</translation>
    </message>
    <message>
        <location filename="../cli/CliParser.cpp" line="+53"/>
        <source>unexpected argument &quot;%1&quot;</source>
        <translation>argument inattendu « %1 »</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>belvane-cli %1: %2 (see belvane-cli %1 --help)</source>
        <translation>belvane-cli %1 : %2 (voir belvane-cli %1 --help)</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Usage: belvane-cli %1 [OPTIONS]</source>
        <translation>Utilisation : belvane-cli %1 [OPTIONS]</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Arguments:</source>
        <translation>Arguments :</translation>
    </message>
    <message>
        <location filename="../cli/CliReboot.cpp" line="+8"/>
        <source>confirm the reboot (required)</source>
        <translation>confirmer le redémarrage (obligatoire)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>reboot</source>
        <translation>redémarrer</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Reboots the router. The router stops answering while it restarts, and every session
with it ends. With --repeater, reboots that repeater instead.</source>
        <translation>Redémarre la Livebox. La Livebox ne répond plus pendant son redémarrage, et toutes les sessions
ouvertes avec elle prennent fin. Avec --repeater, redémarre plutôt ce répéteur.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>a reboot cuts the Internet, Wi-Fi and phone for a while: confirm it with --yes</source>
        <translation>un redémarrage coupe Internet, le Wi-Fi et le téléphone un moment : confirmez-le avec --yes</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>The router is rebooting.</source>
        <translation>La Livebox redémarre.</translation>
    </message>
    <message>
        <location filename="../cli/CliRebootHistory.cpp" line="+11"/>
        <source>Prints the router&apos;s reboots as a JSON array indented by 2, in the router&apos;s order: each
{&quot;BootDate&quot;, &quot;BootReason&quot;, &quot;ShutdownDate&quot;, &quot;ShutdownReason&quot;}, dates in local time
(empty when unknown), reasons &quot;Unknown&quot; when the router gives none. With --repeater, the
reboots of that repeater.</source>
        <translation>Affiche les redémarrages de la Livebox en tableau JSON indenté de 2, dans l&apos;ordre de la Livebox :
chacun {&quot;BootDate&quot;, &quot;BootReason&quot;, &quot;ShutdownDate&quot;, &quot;ShutdownReason&quot;}, les dates en heure locale
(vides si inconnues), les raisons &quot;Unknown&quot; quand la Livebox n&apos;en donne pas. Avec --repeater, les
redémarrages de ce répéteur.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>read the history</source>
        <translation>lire l&apos;historique</translation>
    </message>
    <message>
        <location filename="../cli/CliRepeater.cpp" line="-2"/>
        <source>%1 on the repeater with this device key (see belvane-cli repeaters),
signed in with the router&apos;s account on a new session of its own</source>
        <translation>%1 sur le répéteur de cette clé d&apos;appareil (voir belvane-cli
repeaters), connecté avec le compte de la Livebox dans une session à part</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>accept that repeater for the router&apos;s account (kept in the configuration)</source>
        <translation>accepter ce répéteur pour le compte de la Livebox (gardé dans la configuration)</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>the --repeater key is empty</source>
        <translation>la clé de --repeater est vide</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>--trust goes with --repeater KEY</source>
        <translation>--trust va avec --repeater CLÉ</translation>
    </message>
    <message>
        <location line="+55"/>
        <source>not accepted for the router&apos;s account</source>
        <translation>pas accepté pour le compte de la Livebox</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>no IPv4 address</source>
        <translation>pas d&apos;adresse IPv4</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>belvane-cli: the router lists no repeater with the key &quot;%1&quot;.</source>
        <translation>belvane-cli : la Livebox ne liste aucun répéteur de clé « %1 ».</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>the repeater %1 (%2)</source>
        <translation>le répéteur %1 (%2)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>belvane-cli: %1 is inactive.</source>
        <translation>belvane-cli : %1 est inactif.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>belvane-cli: %1 at %2 is not accepted for the router&apos;s account; give --trust to accept it.</source>
        <translation>belvane-cli : %1 à %2 n&apos;est pas accepté pour le compte de la Livebox ; donnez --trust pour l&apos;accepter.</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>belvane-cli: %1 refused the password (user &quot;%2&quot;).</source>
        <translation>belvane-cli : %1 a refusé le mot de passe (utilisateur « %2 »).</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>belvane-cli: %1 refuses sign-in for %2 s after too many failed attempts; try again later.</source>
        <translation>belvane-cli : %1 refuse la connexion pendant %2 s après trop d&apos;essais manqués ; réessayez plus tard.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>belvane-cli: %1 at %2 cannot be reached%3.</source>
        <translation>belvane-cli : %1 à %2 est injoignable%3.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>belvane-cli: the sign-in to %1 at %2 failed%3.</source>
        <translation>belvane-cli : la connexion à %1 à %2 a échoué%3.</translation>
    </message>
    <message>
        <location filename="../cli/CliRepeater.h" line="+82"/>
        <source>The router&apos;s password goes only to a repeater accepted for it: the window asks once, the companion
takes --trust, and the accepted keys are kept in the configuration file (&quot;Trusted Repeaters&quot;).</source>
        <translation>Le mot de passe de la Livebox ne va qu&apos;à un répéteur accepté pour le recevoir : la fenêtre
le demande une fois, belvane-cli prend --trust, et les clés acceptées sont gardées dans le
fichier de configuration (&quot;Trusted Repeaters&quot;).</translation>
    </message>
    <message>
        <location filename="../cli/CliRepeaters.cpp" line="+19"/>
        <source>Signs in to the configured router and lists the Wi-Fi repeaters among its devices, in the router&apos;s
order, as a JSON array indented by 2 of objects with &quot;key&quot; (the device key, its MAC address), &quot;name&quot;
(the local name, else &quot;RW #&quot; and its position), &quot;address&quot; (IPv4, null when it has none), &quot;active&quot;
(the router reports it active and it has an address), &quot;accepted&quot; (accepted for the router&apos;s account:
see --trust of the repeater commands) and &quot;signed_in&quot; (a sign-in to the repeater with the router&apos;s
account and a new session works now; it is signed out at once, releasing the context). Inactive
repeaters, and repeaters not accepted, are not contacted.</source>
        <translation>Se connecte à la Livebox configurée et liste les répéteurs Wi-Fi parmi ses appareils, dans l&apos;ordre
de la Livebox, en tableau JSON indenté de 2 d&apos;objets avec &quot;key&quot; (la clé de l&apos;appareil, son adresse
MAC), &quot;name&quot; (le nom local, sinon &quot;RW #&quot; et sa position), &quot;address&quot; (IPv4, null s&apos;il n&apos;en a pas),
&quot;active&quot; (la Livebox le dit actif et il a une adresse), &quot;accepted&quot; (accepté pour le compte de la
Livebox : voir --trust des commandes de répéteur) et &quot;signed_in&quot; (une connexion au répéteur avec
le compte de la Livebox dans une nouvelle session réussit maintenant ; il est déconnecté aussitôt,
son contexte libéré). Les répéteurs inactifs, et ceux qui ne sont pas acceptés, ne sont pas
contactés.</translation>
    </message>
    <message>
        <location filename="../cli/CliRing.cpp" line="+7"/>
        <source>Rings the phones connected to the router.</source>
        <translation>Fait sonner les téléphones branchés sur la Livebox.</translation>
    </message>
    <message>
        <location filename="../cli/CliRules.cpp" line="-20"/>
        <source>Lists the watch rules (WatchRules.txt in the configuration folder) as JSON, or adds or removes one.
A rule watches for WHEN: &quot;new-device&quot; (a device never seen before), &quot;joins&quot;, &quot;leaves&quot; or
&quot;moves&quot; (of the device given with --device, or of any device), &quot;moves-to&quot; (any device moving to
an access point of the repeater given with --repeater). Its actions: --notify (a desktop
notification from the window), --command (a program and its arguments, split into words at
blanks, double quotes keeping a word with blanks together, and run without a shell: the entry
comes as JSON on its standard input and as BELVANE_* environment variables, never in its
command line), --post (the entry as JSON, posted to an http:// or https:// URL). The window and
the watcher take changes at their next entry.</source>
        <translation>Liste les règles de surveillance (WatchRules.txt dans le dossier de configuration) en JSON, ou en
ajoute ou en retire une. Une règle guette QUAND : &quot;new-device&quot; (un appareil jamais vu), &quot;joins&quot;,
&quot;leaves&quot; ou &quot;moves&quot; (de l&apos;appareil donné par --device, ou de n&apos;importe quel appareil), &quot;moves-to&quot;
(un appareil qui passe sur un point d&apos;accès du répéteur donné par --repeater). Ses actions :
--notify (une notification de bureau par la fenêtre), --command (un programme et ses arguments,
découpés en mots aux espaces, les guillemets droits gardant ensemble un mot qui contient des
espaces, et lancé sans shell : l&apos;entrée arrive en JSON sur son entrée standard et en variables
d&apos;environnement BELVANE_*, jamais sur sa ligne de commande), --post (l&apos;entrée en JSON, envoyée à
une URL http:// ou https://). La fenêtre et la surveillance prennent les changements à leur entrée
suivante.</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>add a rule watching for WHEN; prints it as JSON</source>
        <translation>ajouter une règle qui guette QUAND ; l&apos;affiche en JSON</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>WHEN</source>
        <translation>QUAND</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>remove the rule with this id</source>
        <translation>retirer la règle de cet identifiant</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>the device a rule watches (its key)</source>
        <translation>l&apos;appareil que guette une règle (sa clé)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>the repeater of a &quot;moves-to&quot; rule (its key)</source>
        <translation>le répéteur d&apos;une règle &quot;moves-to&quot; (sa clé)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>action: a desktop notification</source>
        <translation>action : une notification de bureau</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>action: run this command line (may be given several times)</source>
        <translation>action : lancer cette ligne de commande (peut être donnée plusieurs fois)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>LINE</source>
        <translation>LIGNE</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>action: post the entry to this URL (may be given several times)</source>
        <translation>action : envoyer l&apos;entrée à cette URL (peut être donnée plusieurs fois)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Exit status: 0 success, 1 no rule with that id or a rules file that cannot be read or
written, 64 bad usage (a rule that cannot be kept says why).</source>
        <translation>Code de sortie : 0 succès, 1 aucune règle de cet identifiant ou un fichier de règles illisible ou
impossible à écrire, 64 mauvaise utilisation (une règle qui ne peut pas être gardée dit pourquoi).</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>--add and --remove go one at a time</source>
        <translation>--add et --remove ne vont pas ensemble</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>--%1 describes a rule to add: it needs --add</source>
        <translation>--%1 décrit une règle à ajouter : il faut --add</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>%1: %2 (nothing changed)</source>
        <translation>%1 : %2 (rien n&apos;a changé)</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>the id &quot;%1&quot; is not a number</source>
        <translation>l&apos;identifiant « %1 » n&apos;est pas un nombre</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>no rule %1</source>
        <translation>aucune règle %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+29"/>
        <source>cannot save %1: %2</source>
        <translation>impossible d&apos;enregistrer %1 : %2</translation>
    </message>
    <message>
        <location line="-22"/>
        <source>unknown WHEN &quot;%1&quot; (new-device, joins, leaves, moves, moves-to)</source>
        <translation>QUAND inconnu « %1 » (new-device, joins, leaves, moves, moves-to)</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>--repeater goes with &quot;moves-to&quot;</source>
        <translation>--repeater va avec &quot;moves-to&quot;</translation>
    </message>
    <message>
        <location filename="../cli/CliSchedule.cpp" line="+7"/>
        <source>Switches the Wi-Fi scheduler on or off, as the actions tab&apos;s buttons do, and prints their text.</source>
        <translation>Active ou désactive la programmation du Wi-Fi, comme les boutons de l&apos;onglet Actions, et affiche
leur texte.</translation>
    </message>
    <message>
        <location filename="../cli/CliSession.cpp" line="+33"/>
        <source>belvane-cli: the router refused the password (user &quot;%1&quot;).</source>
        <translation>belvane-cli : la Livebox a refusé le mot de passe (utilisateur « %1 »).</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>belvane-cli: the router refuses sign-in for %1 s after too many failed attempts; try again later.</source>
        <translation>belvane-cli : la Livebox refuse la connexion pendant %1 s après trop d&apos;essais manqués ; réessayez plus tard.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>belvane-cli: the router at %1 cannot be reached%2.</source>
        <translation>belvane-cli : la Livebox à %1 est injoignable%2.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>belvane-cli: the sign-in to the router at %1 failed%2.</source>
        <translation>belvane-cli : la connexion à la Livebox à %1 a échoué%2.</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>belvane-cli: the request %1 failed%2.</source>
        <translation>belvane-cli : la requête %1 a échoué%2.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>no usable &quot;status&quot; in the reply</source>
        <translation>pas de &quot;status&quot; utilisable dans la réponse</translation>
    </message>
    <message>
        <location filename="../cli/CliType.cpp" line="-2"/>
        <source>KEY TYPE</source>
        <translation>CLÉ TYPE</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Sets the device type the router records for a device; the type key is sent as given.</source>
        <translation>Définit le type d&apos;appareil que la Livebox enregistre pour un appareil ; la clé de type est envoyée
telle quelle.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>TYPE</source>
        <translation>TYPE</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>the type key, such as Computer</source>
        <translation>la clé de type, comme Computer</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>a device key and a type key are needed</source>
        <translation>il faut une clé d&apos;appareil et une clé de type</translation>
    </message>
    <message>
        <location filename="../cli/CliWatch.cpp" line="-19"/>
        <source>Watches the router without the window: signs in, follows its device event channel (after a
reboot or an expired context it signs in again and reloads the device list), journals every
arrival, departure, move, new name and address in the presence journal and runs the watch
rules as the window does, printing each journal entry as one JSON line (the members of
belvane-cli journal). It runs until interrupted (SIGINT, SIGTERM: it writes what is queued to
the journal and releases its sign-in), until N entries were printed, or for the given time.
A refused password is told once; the watcher then tries again every 5 minutes, never more
often, so that the router does not lock its sign-in. While the journal cannot be written its
entries wait in memory, up to a bound, then the oldest are dropped and counted.
With --metrics it serves GET /metrics in the Prometheus text format (loopback unless another
address is given; port 0: any free port, told on the error output).</source>
        <translation>Surveille la Livebox sans la fenêtre : se connecte, suit son canal d&apos;événements des appareils
(après un redémarrage ou un contexte expiré, se reconnecte et recharge la liste des appareils),
inscrit chaque arrivée, départ, déplacement, nouveau nom et nouvelle adresse dans le journal de
présence et applique les règles de surveillance comme la fenêtre, en affichant chaque entrée du
journal sur une ligne JSON (les membres de belvane-cli journal). La commande tourne jusqu&apos;à une
interruption (SIGINT, SIGTERM : elle écrit ce qui attend dans le journal et libère sa connexion),
jusqu&apos;à N entrées affichées, ou pendant le temps donné. Un mot de passe refusé est signalé une
fois ; la surveillance réessaie ensuite toutes les 5 minutes, jamais plus souvent, pour que la
Livebox ne bloque pas la connexion. Tant que le journal ne peut pas être écrit, ses entrées
attendent en mémoire, dans une limite, puis les plus anciennes sont abandonnées et comptées.
Avec --metrics, elle sert GET /metrics au format texte de Prometheus (en boucle locale sauf si une
autre adresse est donnée ; port 0 : un port libre quelconque, indiqué sur la sortie d&apos;erreur).</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>the configuration folder to use (one watcher per router)</source>
        <translation>le dossier de configuration à utiliser (une surveillance par Livebox)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>DIR</source>
        <translation>DOSSIER</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>the journal file (default: Journal.sqlite in the configuration folder)</source>
        <translation>le fichier du journal (par défaut : Journal.sqlite dans le dossier de configuration)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>the watch rules file (default: WatchRules.txt in the configuration folder)</source>
        <translation>le fichier des règles de surveillance (par défaut : WatchRules.txt dans le dossier de configuration)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>serve the metrics page at this address (127.0.0.1:9105, :9105)</source>
        <translation>servir la page des métriques à cette adresse (127.0.0.1:9105, :9105)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>HOST:PORT</source>
        <translation>HÔTE:PORT</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>the router&apos;s name in the metrics&apos; &quot;router&quot; label (default: the host of its URL)</source>
        <translation>le nom de la Livebox dans l&apos;étiquette &quot;router&quot; des métriques (par défaut : l&apos;hôte de son URL)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>stop after N journal entries</source>
        <translation>s&apos;arrêter après N entrées du journal</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>stop after this many seconds</source>
        <translation>s&apos;arrêter après ce nombre de secondes</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>SECONDS</source>
        <translation>SECONDES</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Exit status: 0 when it stopped as asked (N entries, the time, SIGINT or SIGTERM),
1 when the metrics address cannot be listened on, 64 bad usage.</source>
        <translation>Code de sortie : 0 quand elle s&apos;est arrêtée comme demandé (N entrées, le temps, SIGINT ou
SIGTERM), 1 quand l&apos;adresse des métriques ne peut pas être écoutée, 64 mauvaise utilisation.</translation>
    </message>
    <message>
        <location line="+391"/>
        <source>the time &quot;%1&quot; is not a whole number of seconds above 0</source>
        <translation>le temps « %1 » n&apos;est pas un nombre entier de secondes supérieur à 0</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>the metrics address &quot;%1&quot; does not read (HOST:PORT, :PORT)</source>
        <translation>l&apos;adresse des métriques « %1 » est illisible (HÔTE:PORT, :PORT)</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>the configuration folder is empty</source>
        <translation>le dossier de configuration est vide</translation>
    </message>
    <message>
        <location filename="../cli/CliWifi.cpp" line="+7"/>
        <source>Switches Wi-Fi on or off, as the actions tab&apos;s buttons do, and prints their text.</source>
        <translation>Active ou désactive le Wi-Fi, comme les boutons de l&apos;onglet Actions, et affiche leur texte.</translation>
    </message>
    <message>
        <location filename="../cli/CliWifiGlobalStatus.cpp" line="+31"/>
        <source>Prints the Wi-Fi global status of the router and its repeaters as JSON indented by 2: {&quot;AccessPoints&quot;: [names],
&quot;Rows&quot;: [{&quot;Interface&quot;: row title, &quot;Cells&quot;: [&quot;Yes&quot;, &quot;No&quot;, &quot;Error&quot;, ... per access point]}]}.
A repeater not accepted for the router&apos;s account shows &quot;Not signed&quot; (see --trust of the repeater
commands). When the router&apos;s device list cannot be read, the router&apos;s column is printed alone
and one line on the error stream says the repeaters are missing (exit status 1).</source>
        <translation>Affiche l&apos;état Wi-Fi global de la Livebox et de ses répéteurs en JSON indenté de 2 :
{&quot;AccessPoints&quot;: [noms], &quot;Rows&quot;: [{&quot;Interface&quot;: titre de ligne, &quot;Cells&quot;: [&quot;Yes&quot;, &quot;No&quot;, &quot;Error&quot;,
... par point d&apos;accès]}]}. Un répéteur non accepté pour le compte de la Livebox montre &quot;Not
signed&quot; (voir --trust des commandes de répéteur). Quand la liste des appareils de la Livebox est
illisible, la colonne de la Livebox est affichée seule et une ligne sur la sortie d&apos;erreur dit que
les répéteurs manquent (code de sortie 1).</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>belvane-cli: the repeaters are not shown: the router&apos;s device list could not be read.</source>
        <translation>belvane-cli : les répéteurs ne sont pas affichés : la liste des appareils de la Livebox est illisible.</translation>
    </message>
    <message>
        <location filename="../cli/CliWifiStatus.cpp" line="+20"/>
        <source>Signs in to the router of the configuration file and prints its Wi-Fi status record as one JSON
object indented by 2: each key&apos;s code is &quot;Y&quot; (on), &quot;N&quot; (off) or &quot;E&quot; (its query failed). With
--repeater, the record of that repeater as the Wi-Fi global status shows it (no guest keys).</source>
        <translation>Se connecte à la Livebox du fichier de configuration et affiche son état Wi-Fi en un objet JSON
indenté de 2 : le code de chaque clé est &quot;Y&quot; (activé), &quot;N&quot; (désactivé) ou &quot;E&quot; (sa requête a
échoué). Avec --repeater, l&apos;état de ce répéteur comme l&apos;état Wi-Fi global le montre (sans les clés
invité).</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>read the record</source>
        <translation>lire l&apos;état Wi-Fi</translation>
    </message>
</context>
<context>
    <name>QCommandLineParser</name>
    <message>
        <location filename="../cli/CliParser.cpp" line="-114"/>
        <source>Missing value after &apos;%1&apos;.</source>
        <translation>Valeur manquante après « %1 ».</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Unexpected value after &apos;%1&apos;.</source>
        <translation>Valeur inattendue après « %1 ».</translation>
    </message>
</context>
</TS>
