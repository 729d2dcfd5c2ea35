<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>BelvaneUI</name>
    <message>
        <source>Signing in...</source>
        <translation>Connexion...</translation>
    </message>
    <message>
        <source>Cannot connect to the Livebox.</source>
        <translation>Impossible de se connecter à la Livebox.</translation>
    </message>
    <message>
        <source>Wrong password</source>
        <translation>Mot de passe incorrect</translation>
    </message>
    <message>
        <source>Please enter Livebox password:</source>
        <translation>Saisissez le mot de passe de la Livebox :</translation>
    </message>
    <message>
        <source>Livebox authentication failed.</source>
        <translation>L&apos;authentification auprès de la Livebox a échoué.</translation>
    </message>
    <message>
        <source>A device never seen before: %1</source>
        <translation>Un appareil jamais vu auparavant : %1</translation>
    </message>
    <message>
        <source>A device never seen before: %1, %2</source>
        <translation>Un appareil jamais vu auparavant : %1, %2</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>%1 joined</source>
        <translation>%1 s&apos;est connecté</translation>
    </message>
    <message>
        <source>%1 joined (%2)</source>
        <translation>%1 s&apos;est connecté (%2)</translation>
    </message>
    <message>
        <source>%1 left</source>
        <translation>%1 s&apos;est déconnecté</translation>
    </message>
    <message>
        <source>%1 moved to %2</source>
        <translation>%1 est passé sur %2</translation>
    </message>
    <message>
        <source>%1 is now called %2</source>
        <translation>%1 s&apos;appelle désormais %2</translation>
    </message>
    <message>
        <source>%1 has a new address: %2</source>
        <translation>%1 a une nouvelle adresse : %2</translation>
    </message>
    <message>
        <source>Terminating threads...</source>
        <translation>Arrêt des tâches en cours...</translation>
    </message>
    <message>
        <source>Signing out...</source>
        <translation>Déconnexion...</translation>
    </message>
</context>
<context>
    <name>BvActionCommands</name>
    <message>
        <source>Wifi activated.</source>
        <translation>Wi-Fi activé.</translation>
    </message>
    <message>
        <source>Wifi deactivated.</source>
        <translation>Wi-Fi désactivé.</translation>
    </message>
    <message>
        <source>Guest Wifi activated. Reactivate Scheduler if required.</source>
        <translation>Wi-Fi invité activé. Réactivez la programmation si nécessaire.</translation>
    </message>
    <message>
        <source>Guest Wifi deactivated.</source>
        <translation>Wi-Fi invité désactivé.</translation>
    </message>
    <message>
        <source>Scheduler activated.</source>
        <translation>Programmation activée.</translation>
    </message>
    <message>
        <source>Scheduler deactivated.</source>
        <translation>Programmation désactivée.</translation>
    </message>
    <message>
        <source>Phone should be ringing.</source>
        <translation>Le téléphone devrait sonner.</translation>
    </message>
    <message>
        <source>Internet = </source>
        <translation>Internet = </translation>
    </message>
    <message>
        <source>Wifi = </source>
        <translation>Wi-Fi = </translation>
    </message>
    <message>
        <source>VoIP = </source>
        <translation>Téléphonie = </translation>
    </message>
    <message>
        <source>LAN = </source>
        <translation>Réseau local = </translation>
    </message>
    <message>
        <source>Wifi Enabled</source>
        <translation>Wi-Fi activé</translation>
    </message>
    <message>
        <source>Wifi Active</source>
        <translation>Wi-Fi actif</translation>
    </message>
    <message>
        <source>Wifi Scheduler</source>
        <translation>Programmation Wi-Fi</translation>
    </message>
    <message>
        <source>Wifi 2.4GHz Enabled</source>
        <translation>Wi-Fi 2,4 GHz activé</translation>
    </message>
    <message>
        <source>Wifi 2.4GHz Active</source>
        <translation>Wi-Fi 2,4 GHz actif</translation>
    </message>
    <message>
        <source>Wifi 2.4GHz VAP</source>
        <translation>Point d&apos;accès 2,4 GHz</translation>
    </message>
    <message>
        <source>Wifi 5GHz Enabled</source>
        <translation>Wi-Fi 5 GHz activé</translation>
    </message>
    <message>
        <source>Wifi 5GHz Active</source>
        <translation>Wi-Fi 5 GHz actif</translation>
    </message>
    <message>
        <source>Wifi 5GHz VAP</source>
        <translation>Point d&apos;accès 5 GHz</translation>
    </message>
    <message>
        <source>Wifi 6GHz Enabled</source>
        <translation>Wi-Fi 6 GHz activé</translation>
    </message>
    <message>
        <source>Wifi 6GHz Active</source>
        <translation>Wi-Fi 6 GHz actif</translation>
    </message>
    <message>
        <source>Wifi 6GHz VAP</source>
        <translation>Point d&apos;accès 6 GHz</translation>
    </message>
    <message>
        <source>Guest 2.4GHz VAP</source>
        <translation>Point d&apos;accès invité 2,4 GHz</translation>
    </message>
    <message>
        <source>Guest 5GHz VAP</source>
        <translation>Point d&apos;accès invité 5 GHz</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Inactive</source>
        <translation>Inactif</translation>
    </message>
    <message>
        <source>Not signed</source>
        <translation>Non connecté</translation>
    </message>
    <message>
        <source>Are you sure you want to reboot the Livebox?</source>
        <translation>Voulez-vous vraiment redémarrer la Livebox ?</translation>
    </message>
    <message>
        <source>Application will now quit.</source>
        <translation>L&apos;application va maintenant se fermer.</translation>
    </message>
    <message>
        <source>Wifi activated (probably only 5GHz).</source>
        <translation>Wi-Fi activé (probablement le 5 GHz seulement).</translation>
    </message>
    <message>
        <source>Wifi deactivated (probably only 5GHz).</source>
        <translation>Wi-Fi désactivé (probablement le 5 GHz seulement).</translation>
    </message>
    <message>
        <source>Repeater is now restarting.</source>
        <translation>Le répéteur redémarre.</translation>
    </message>
</context>
<context>
    <name>BvActions</name>
    <message>
        <source>Wifi</source>
        <translation>Wi-Fi</translation>
    </message>
    <message>
        <source>Wifi ON</source>
        <translation>Activer le Wi-Fi</translation>
    </message>
    <message>
        <source>Wifi OFF</source>
        <translation>Désactiver le Wi-Fi</translation>
    </message>
    <message>
        <source>Guest Wifi ON</source>
        <translation>Activer le Wi-Fi invité</translation>
    </message>
    <message>
        <source>Guest Wifi OFF</source>
        <translation>Désactiver le Wi-Fi invité</translation>
    </message>
    <message>
        <source>Wifi Scheduler ON</source>
        <translation>Activer la programmation</translation>
    </message>
    <message>
        <source>Wifi Scheduler OFF</source>
        <translation>Désactiver la programmation</translation>
    </message>
    <message>
        <source>Show global status...</source>
        <translation>Afficher l&apos;état global...</translation>
    </message>
    <message>
        <source>Reboots</source>
        <translation>Redémarrages</translation>
    </message>
    <message>
        <source>Reboot Livebox...</source>
        <translation>Redémarrer la Livebox...</translation>
    </message>
    <message>
        <source>Reboot History...</source>
        <translation>Historique des redémarrages...</translation>
    </message>
    <message>
        <source>Misc</source>
        <translation>Divers</translation>
    </message>
    <message>
        <source>Phone Ring</source>
        <translation>Faire sonner le téléphone</translation>
    </message>
    <message>
        <source>Show LED Status...</source>
        <translation>Afficher l&apos;état des voyants...</translation>
    </message>
    <message>
        <source>Actions</source>
        <translation>Actions</translation>
    </message>
    <message>
        <source>Getting Wifi Global Status...</source>
        <translation>Lecture de l&apos;état global du Wi-Fi...</translation>
    </message>
    <message>
        <source>Getting Reboot History...</source>
        <translation>Lecture de l&apos;historique des redémarrages...</translation>
    </message>
    <message>
        <source>Livebox</source>
        <translation>Livebox</translation>
    </message>
    <message>
        <source>Getting LED Status...</source>
        <translation>Lecture de l&apos;état des voyants...</translation>
    </message>
</context>
<context>
    <name>BvAttributeList</name>
    <message>
        <source>Attribute</source>
        <translation>Attribut</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Valeur</translation>
    </message>
</context>
<context>
    <name>BvDeviceActions</name>
    <message>
        <source>Livebox name successfully assigned.</source>
        <translation>Nom Livebox attribué.</translation>
    </message>
    <message>
        <source>Livebox name successfully removed.</source>
        <translation>Nom Livebox supprimé.</translation>
    </message>
    <message>
        <source>Type successfully assigned.</source>
        <translation>Type attribué.</translation>
    </message>
</context>
<context>
    <name>BvDeviceDialogs</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>BvDeviceInfo</name>
    <message>
        <source>Reading the journal...</source>
        <translation>Lecture du journal...</translation>
    </message>
    <message>
        <source>The journal cannot be read: %1</source>
        <translation>Impossible de lire le journal : %1</translation>
    </message>
    <message>
        <source>The device information is not loaded. Press Refresh to load it.</source>
        <translation>Les informations de l&apos;appareil ne sont pas chargées. Cliquez sur Actualiser pour les charger.</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Assign Name...</source>
        <translation>Nommer...</translation>
    </message>
    <message>
        <source>Assign Type...</source>
        <translation>Choisir le type...</translation>
    </message>
    <message>
        <source>Block</source>
        <translation>Bloquer</translation>
    </message>
    <message>
        <source>Unblock</source>
        <translation>Débloquer</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Historique</translation>
    </message>
    <message>
        <source>Device Infos</source>
        <translation>Infos appareil</translation>
    </message>
    <message>
        <source>Getting device information...</source>
        <translation>Lecture des informations de l&apos;appareil...</translation>
    </message>
    <message>
        <source>Please select a device.</source>
        <translation>Veuillez sélectionner un appareil.</translation>
    </message>
    <message>
        <source>Loading device icons...</source>
        <translation>Chargement des icônes des appareils...</translation>
    </message>
    <message>
        <source>Device %1 successfully blocked.</source>
        <translation>L&apos;appareil %1 est bloqué.</translation>
    </message>
    <message>
        <source>Device %1 successfully unblocked.</source>
        <translation>L&apos;appareil %1 est débloqué.</translation>
    </message>
</context>
<context>
    <name>BvDeviceList</name>
    <message>
        <source>Key</source>
        <translation>Clé</translation>
    </message>
    <message>
        <source>T</source>
        <translation>T</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Livebox Name</source>
        <translation>Nom Livebox</translation>
    </message>
    <message>
        <source>MAC</source>
        <translation>MAC</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Link</source>
        <translation>Connexion</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>Wifi</source>
        <translation>Wi-Fi</translation>
    </message>
    <message>
        <source>E</source>
        <translation>É</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Reçu</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Envoyé</translation>
    </message>
    <message>
        <source>DRate</source>
        <translation>Débit R</translation>
    </message>
    <message>
        <source>URate</source>
        <translation>Débit E</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Device Infos</source>
        <translation>Infos appareil</translation>
    </message>
    <message>
        <source>Device Events</source>
        <translation>Événements appareil</translation>
    </message>
    <message>
        <source>Raw Device List</source>
        <translation>Liste brute des appareils</translation>
    </message>
    <message>
        <source>Raw Topology</source>
        <translation>Topologie brute</translation>
    </message>
    <message>
        <source>Device List</source>
        <translation>Appareils</translation>
    </message>
    <message>
        <source>Loading device list...</source>
        <translation>Chargement de la liste des appareils...</translation>
    </message>
    <message>
        <source>Error getting device list.</source>
        <translation>Erreur de lecture de la liste des appareils.</translation>
    </message>
    <message>
        <source>Error getting device topology.</source>
        <translation>Erreur de lecture de la topologie du réseau.</translation>
    </message>
    <message>
        <source>&lt;None&gt;</source>
        <translation>&lt;Aucun&gt;</translation>
    </message>
    <message>
        <source>UNKNOWN</source>
        <translation>INCONNU</translation>
    </message>
</context>
<context>
    <name>BvDevicePage</name>
    <message>
        <source>Error getting device information.</source>
        <translation>Erreur de lecture des informations de l&apos;appareil.</translation>
    </message>
</context>
<context>
    <name>BvDeviceSelection</name>
    <message>
        <source>Key</source>
        <translation>Clé</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>MAC</source>
        <translation>MAC</translation>
    </message>
</context>
<context>
    <name>BvDialogTable</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>BvEventText</name>
    <message>
        <source>Please select a device.</source>
        <translation>Veuillez sélectionner un appareil.</translation>
    </message>
    <message>
        <source>No event selected.</source>
        <translation>Aucun événement sélectionné.</translation>
    </message>
    <message>
        <source>Event entry not found.</source>
        <translation>Événement introuvable.</translation>
    </message>
    <message>
        <source>Raised: </source>
        <translation>Survenu : </translation>
    </message>
    <message>
        <source>Handler: </source>
        <translation>Source : </translation>
    </message>
    <message>
        <source>Reason: </source>
        <translation>Motif : </translation>
    </message>
    <message>
        <source>Attributes:
</source>
        <translation>Attributs :
</translation>
    </message>
</context>
<context>
    <name>BvEvents</name>
    <message>
        <source>Key</source>
        <translation>Clé</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Heure</translation>
    </message>
    <message>
        <source>Reason</source>
        <translation>Motif</translation>
    </message>
    <message>
        <source>Attributes</source>
        <translation>Attributs</translation>
    </message>
    <message>
        <source>Display Event</source>
        <translation>Afficher l&apos;événement</translation>
    </message>
    <message>
        <source>Journal...</source>
        <translation>Journal...</translation>
    </message>
    <message>
        <source>Watch Rules...</source>
        <translation>Règles de surveillance...</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>Événements</translation>
    </message>
    <message>
        <source>Event Entry</source>
        <translation>Événement</translation>
    </message>
    <message>
        <source>Reading the journal...</source>
        <translation>Lecture du journal...</translation>
    </message>
    <message>
        <source>The journal cannot be read: %1</source>
        <translation>Impossible de lire le journal : %1</translation>
    </message>
</context>
<context>
    <name>BvFormat</name>
    <message>
        <source>Available</source>
        <translation>Disponible</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>Désactivé</translation>
    </message>
    <message>
        <source>True</source>
        <translation>Oui</translation>
    </message>
    <message>
        <source>False</source>
        <translation>Non</translation>
    </message>
</context>
<context>
    <name>BvHistoryDialog</name>
    <message>
        <source>%1 per day</source>
        <translation>%1 par jour</translation>
    </message>
    <message>
        <source>%1 per 10 min</source>
        <translation>%1 par 10 min</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Reçu</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Envoyé</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Appareil</translation>
    </message>
    <message>
        <source>MAC</source>
        <translation>MAC</translation>
    </message>
    <message>
        <source>Livebox Name</source>
        <translation>Nom Livebox</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>Access Point</source>
        <translation>Point d&apos;accès</translation>
    </message>
    <message>
        <source>History - %1</source>
        <translation>Historique - %1</translation>
    </message>
    <message>
        <source>Traffic, last 24 hours</source>
        <translation>Trafic des dernières 24 heures</translation>
    </message>
    <message>
        <source>Traffic, last 30 days</source>
        <translation>Trafic des 30 derniers jours</translation>
    </message>
    <message>
        <source>Presence, last 7 days</source>
        <translation>Présence des 7 derniers jours</translation>
    </message>
    <message>
        <source>Journal entries</source>
        <translation>Entrées du journal</translation>
    </message>
</context>
<context>
    <name>BvInfo</name>
    <message>
        <source>Key</source>
        <translation>Clé</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Reçu</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Envoyé</translation>
    </message>
    <message>
        <source>DRate</source>
        <translation>Débit R</translation>
    </message>
    <message>
        <source>URate</source>
        <translation>Débit E</translation>
    </message>
    <message>
        <source>Exporting all information...</source>
        <translation>Export de toutes les informations...</translation>
    </message>
    <message>
        <source>Export...</source>
        <translation>Exporter...</translation>
    </message>
    <message>
        <source>Livebox Stats/Infos</source>
        <translation>Statistiques/Infos Livebox</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>Enregistrer le fichier</translation>
    </message>
    <message>
        <source>Livebox Infos.txt</source>
        <translation>Infos Livebox.txt</translation>
    </message>
</context>
<context>
    <name>BvInfoPages</name>
    <message>
        <source>Fiber</source>
        <translation>Fibre</translation>
    </message>
    <message>
        <source>LAN</source>
        <translation>Réseau local</translation>
    </message>
    <message>
        <source>Ethernet 1</source>
        <translation>Ethernet 1</translation>
    </message>
    <message>
        <source>Ethernet 2</source>
        <translation>Ethernet 2</translation>
    </message>
    <message>
        <source>Ethernet 3</source>
        <translation>Ethernet 3</translation>
    </message>
    <message>
        <source>Ethernet 4</source>
        <translation>Ethernet 4</translation>
    </message>
    <message>
        <source>Wifi 2.4GHz</source>
        <translation>Wi-Fi 2,4 GHz</translation>
    </message>
    <message>
        <source>Wifi 5GHz</source>
        <translation>Wi-Fi 5 GHz</translation>
    </message>
    <message>
        <source>Guest 2.4GHz</source>
        <translation>Invité 2,4 GHz</translation>
    </message>
    <message>
        <source>Guest 5GHz</source>
        <translation>Invité 5 GHz</translation>
    </message>
    <message>
        <source>Ether 2.5G</source>
        <translation>Ethernet 2,5G</translation>
    </message>
    <message>
        <source>Wifi 6GHz</source>
        <translation>Wi-Fi 6 GHz</translation>
    </message>
    <message>
        <source>Blocked</source>
        <translation>Bloqué</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>Actif</translation>
    </message>
    <message>
        <source>Authenticated</source>
        <translation>Authentifié</translation>
    </message>
    <message>
        <source>First connection</source>
        <translation>Première connexion</translation>
    </message>
    <message>
        <source>Last connection</source>
        <translation>Dernière connexion</translation>
    </message>
    <message>
        <source>Last changed</source>
        <translation>Dernière modification</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>Livebox Name</source>
        <translation>Nom Livebox</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>DNS Name</source>
        <translation>Nom DNS</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>IPv4 Address</source>
        <translation>Adresse IPv4</translation>
    </message>
    <message>
        <source>IPv6 Address</source>
        <translation>Adresse IPv6</translation>
    </message>
    <message>
        <source>Manufacturer</source>
        <translation>Fabricant</translation>
    </message>
    <message>
        <source>Vendor ID</source>
        <translation>Identifiant fournisseur</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>Numéro de série</translation>
    </message>
    <message>
        <source>Product Class</source>
        <translation>Classe de produit</translation>
    </message>
    <message>
        <source>Model Name</source>
        <translation>Nom du modèle</translation>
    </message>
    <message>
        <source>Software Version</source>
        <translation>Version logicielle</translation>
    </message>
    <message>
        <source>Hardware Version</source>
        <translation>Version matérielle</translation>
    </message>
    <message>
        <source>Full Software Version</source>
        <translation>Version logicielle complète</translation>
    </message>
    <message>
        <source>State</source>
        <translation>État</translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation>Protocole</translation>
    </message>
    <message>
        <source>Current Mode</source>
        <translation>Mode actuel</translation>
    </message>
    <message>
        <source>Pairing Time</source>
        <translation>Date d&apos;appairage</translation>
    </message>
    <message>
        <source>Uplink Type</source>
        <translation>Type de liaison montante</translation>
    </message>
    <message>
        <source>Wifi Signal Strength</source>
        <translation>Force du signal Wi-Fi</translation>
    </message>
    <message>
        <source>Wifi Signal Noise Ratio</source>
        <translation>Rapport signal/bruit Wi-Fi</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modèle</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>État</translation>
    </message>
    <message>
        <source>Livebox Up Time</source>
        <translation>Durée de fonctionnement de la Livebox</translation>
    </message>
    <message>
        <source>Manufacturer Model Name</source>
        <translation>Nom du modèle (fabricant)</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Rescue Version</source>
        <translation>Version de secours</translation>
    </message>
    <message>
        <source>Modem Firmware Version</source>
        <translation>Version du micrologiciel du modem</translation>
    </message>
    <message>
        <source>Orange Firmware Version</source>
        <translation>Version du micrologiciel Orange</translation>
    </message>
    <message>
        <source>Spec Version</source>
        <translation>Version des spécifications</translation>
    </message>
    <message>
        <source>Provisioning Code</source>
        <translation>Code de provisionnement</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>Pays</translation>
    </message>
    <message>
        <source>MAC Address</source>
        <translation>Adresse MAC</translation>
    </message>
    <message>
        <source>External IP Address</source>
        <translation>Adresse IP externe</translation>
    </message>
    <message>
        <source>Number Of Reboots</source>
        <translation>Nombre de redémarrages</translation>
    </message>
    <message>
        <source>Upgrade Occurred</source>
        <translation>Mise à jour effectuée</translation>
    </message>
    <message>
        <source>Reset Occurred</source>
        <translation>Réinitialisation effectuée</translation>
    </message>
    <message>
        <source>Restore Occurred</source>
        <translation>Restauration effectuée</translation>
    </message>
    <message>
        <source>Last Boot</source>
        <translation>Dernier démarrage</translation>
    </message>
    <message>
        <source>Boot Loader Version</source>
        <translation>Version du chargeur de démarrage</translation>
    </message>
    <message>
        <source>Firewall Level</source>
        <translation>Niveau du pare-feu</translation>
    </message>
    <message>
        <source>Internet Active</source>
        <translation>Internet actif</translation>
    </message>
    <message>
        <source>IPTV Active</source>
        <translation>TV actif</translation>
    </message>
    <message>
        <source>Telephony Active</source>
        <translation>Téléphonie active</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Heure</translation>
    </message>
    <message>
        <source>Total Memory</source>
        <translation>Mémoire totale</translation>
    </message>
    <message>
        <source>Free Memory</source>
        <translation>Mémoire libre</translation>
    </message>
    <message>
        <source>Access Type</source>
        <translation>Type d&apos;accès</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Nom d&apos;utilisateur</translation>
    </message>
    <message>
        <source>Factory Reset Scheduled</source>
        <translation>Réinitialisation d&apos;usine programmée</translation>
    </message>
    <message>
        <source>Connection Error</source>
        <translation>Erreur de connexion</translation>
    </message>
    <message>
        <source>Offer Type</source>
        <translation>Type d&apos;offre</translation>
    </message>
    <message>
        <source>Offer Name</source>
        <translation>Nom de l&apos;offre</translation>
    </message>
    <message>
        <source>IPTV Mode</source>
        <translation>Mode TV</translation>
    </message>
    <message>
        <source>WAN Status</source>
        <translation>État du WAN</translation>
    </message>
    <message>
        <source>Link Status</source>
        <translation>État de la liaison</translation>
    </message>
    <message>
        <source>Link Type</source>
        <translation>Type de liaison</translation>
    </message>
    <message>
        <source>GPON State</source>
        <translation>État GPON</translation>
    </message>
    <message>
        <source>Connection Status</source>
        <translation>État de la connexion</translation>
    </message>
    <message>
        <source>Last Connection Error</source>
        <translation>Dernière erreur de connexion</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>Adresse IP</translation>
    </message>
    <message>
        <source>Remote Gateway</source>
        <translation>Passerelle distante</translation>
    </message>
    <message>
        <source>DNS Servers</source>
        <translation>Serveurs DNS</translation>
    </message>
    <message>
        <source>Last Connection</source>
        <translation>Dernière connexion</translation>
    </message>
    <message>
        <source>Max Down Bit Rate</source>
        <translation>Débit descendant maximal</translation>
    </message>
    <message>
        <source>Max Up Bit Rate</source>
        <translation>Débit montant maximal</translation>
    </message>
    <message>
        <source>DHCP Status</source>
        <translation>État DHCP</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation>Masque de sous-réseau</translation>
    </message>
    <message>
        <source>IP Routers</source>
        <translation>Routeurs IP</translation>
    </message>
    <message>
        <source>DHCP Server</source>
        <translation>Serveur DHCP</translation>
    </message>
    <message>
        <source>Renew</source>
        <translation>Renouvellement</translation>
    </message>
    <message>
        <source>Authentication</source>
        <translation>Authentification</translation>
    </message>
    <message>
        <source>Authentication Information</source>
        <translation>Informations d&apos;authentification</translation>
    </message>
    <message>
        <source>Connection Up Time</source>
        <translation>Durée de connexion</translation>
    </message>
    <message>
        <source>Lease Time</source>
        <translation>Durée du bail</translation>
    </message>
    <message>
        <source>Lease Time Remaining</source>
        <translation>Durée restante du bail</translation>
    </message>
    <message>
        <source>VLAN ID</source>
        <translation>Identifiant VLAN</translation>
    </message>
    <message>
        <source>MTU</source>
        <translation>MTU</translation>
    </message>
    <message>
        <source>DHCPv4 Enabled</source>
        <translation>DHCPv4 activé</translation>
    </message>
    <message>
        <source>DHCPv4 Status</source>
        <translation>État DHCPv4</translation>
    </message>
    <message>
        <source>DHCPv4 Gateway</source>
        <translation>Passerelle DHCPv4</translation>
    </message>
    <message>
        <source>DHCPv4 Start</source>
        <translation>Début de plage DHCPv4</translation>
    </message>
    <message>
        <source>DHCPv4 End</source>
        <translation>Fin de plage DHCPv4</translation>
    </message>
    <message>
        <source>DHCPv4 Lease Time</source>
        <translation>Durée du bail DHCPv4</translation>
    </message>
    <message>
        <source>DHCPv6 Status</source>
        <translation>État DHCPv6</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>Activé</translation>
    </message>
    <message>
        <source>Current Bit Rate</source>
        <translation>Débit actuel</translation>
    </message>
    <message>
        <source>Max Bit Rate Supported</source>
        <translation>Débit maximal pris en charge</translation>
    </message>
    <message>
        <source>Current Duplex Mode</source>
        <translation>Mode duplex actuel</translation>
    </message>
    <message>
        <source>Power Saving Supported</source>
        <translation>Économie d&apos;énergie prise en charge</translation>
    </message>
    <message>
        <source>Power Saving Enabled</source>
        <translation>Économie d&apos;énergie activée</translation>
    </message>
    <message>
        <source>BGN User Bandwidth</source>
        <translation>Bande passante BGN</translation>
    </message>
    <message>
        <source>Radio Status</source>
        <translation>État de la radio</translation>
    </message>
    <message>
        <source>VAP Status</source>
        <translation>État du point d&apos;accès</translation>
    </message>
    <message>
        <source>Vendor Name</source>
        <translation>Nom du fournisseur</translation>
    </message>
    <message>
        <source>SSID</source>
        <translation>SSID</translation>
    </message>
    <message>
        <source>SSID Advertisement</source>
        <translation>Diffusion du SSID</translation>
    </message>
    <message>
        <source>Security Mode</source>
        <translation>Mode de sécurité</translation>
    </message>
    <message>
        <source>WEP Key</source>
        <translation>Clé WEP</translation>
    </message>
    <message>
        <source>PreShared Key</source>
        <translation>Clé partagée</translation>
    </message>
    <message>
        <source>Key Pass Phrase</source>
        <translation>Phrase secrète</translation>
    </message>
    <message>
        <source>WPS Enabled</source>
        <translation>WPS activé</translation>
    </message>
    <message>
        <source>WPS Methods</source>
        <translation>Méthodes WPS</translation>
    </message>
    <message>
        <source>WPS Self PIN</source>
        <translation>Code PIN WPS</translation>
    </message>
    <message>
        <source>WPS Pairing In Progress</source>
        <translation>Appairage WPS en cours</translation>
    </message>
    <message>
        <source>MAC Filtering</source>
        <translation>Filtrage MAC</translation>
    </message>
    <message>
        <source>Max Bitrate</source>
        <translation>Débit maximal</translation>
    </message>
    <message>
        <source>AP Mode</source>
        <translation>Mode point d&apos;accès</translation>
    </message>
    <message>
        <source>STA Mode</source>
        <translation>Mode station</translation>
    </message>
    <message>
        <source>WDS Mode</source>
        <translation>Mode WDS</translation>
    </message>
    <message>
        <source>WET Mode</source>
        <translation>Mode WET</translation>
    </message>
    <message>
        <source>Frequency Band</source>
        <translation>Bande de fréquence</translation>
    </message>
    <message>
        <source>Channel Bandwidth</source>
        <translation>Largeur de canal</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Norme</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Canal</translation>
    </message>
    <message>
        <source>Auto Channel Supported</source>
        <translation>Canal automatique pris en charge</translation>
    </message>
    <message>
        <source>Auto Channel Enabled</source>
        <translation>Canal automatique activé</translation>
    </message>
    <message>
        <source>Channel Change Reason</source>
        <translation>Motif du changement de canal</translation>
    </message>
    <message>
        <source>Max Associated Devices</source>
        <translation>Nombre maximal d&apos;appareils associés</translation>
    </message>
    <message>
        <source>Active Associated Devices</source>
        <translation>Appareils associés actifs</translation>
    </message>
    <message>
        <source>Noise</source>
        <translation>Bruit</translation>
    </message>
    <message>
        <source>Antenna Defect</source>
        <translation>Défaut d&apos;antenne</translation>
    </message>
    <message>
        <source>Wifi</source>
        <translation>Wi-Fi</translation>
    </message>
    <message>
        <source>VEIP PPTP UNI</source>
        <translation>VEIP PPTP UNI</translation>
    </message>
    <message>
        <source>OMCI Is Tm Owner</source>
        <translation>OMCI propriétaire TM</translation>
    </message>
    <message>
        <source>Signal RxPower</source>
        <translation>Puissance reçue</translation>
    </message>
    <message>
        <source>Signal TxPower</source>
        <translation>Puissance émise</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Température</translation>
    </message>
    <message>
        <source>Voltage</source>
        <translation>Tension</translation>
    </message>
    <message>
        <source>BIAS</source>
        <translation>Courant de polarisation</translation>
    </message>
    <message>
        <source>Equipment ID</source>
        <translation>Identifiant de l&apos;équipement</translation>
    </message>
    <message>
        <source>Vendor Product Code</source>
        <translation>Code produit du fournisseur</translation>
    </message>
    <message>
        <source>Pon ID</source>
        <translation>Identifiant PON</translation>
    </message>
    <message>
        <source>Registration ID</source>
        <translation>Identifiant d&apos;enregistrement</translation>
    </message>
    <message>
        <source>ONT Software Version 0</source>
        <translation>Version logicielle ONT 0</translation>
    </message>
    <message>
        <source>ONT Software Version 1</source>
        <translation>Version logicielle ONT 1</translation>
    </message>
    <message>
        <source>ONT Software Version Active</source>
        <translation>Version logicielle ONT active</translation>
    </message>
    <message>
        <source>ONU State</source>
        <translation>État ONU</translation>
    </message>
    <message>
        <source>Current Down Bit Rate</source>
        <translation>Débit descendant actuel</translation>
    </message>
    <message>
        <source>Current Up Bit Rate</source>
        <translation>Débit montant actuel</translation>
    </message>
    <message>
        <source>VoIP Enabled</source>
        <translation>Téléphonie activée</translation>
    </message>
    <message>
        <source>PIN</source>
        <translation>Code PIN</translation>
    </message>
    <message>
        <source>RFPI</source>
        <translation>RFPI</translation>
    </message>
    <message>
        <source>CAT-iq Version</source>
        <translation>Version CAT-iq</translation>
    </message>
    <message>
        <source>Pairing Status</source>
        <translation>État de l&apos;appairage</translation>
    </message>
    <message>
        <source>Radio State</source>
        <translation>État de la radio</translation>
    </message>
    <message>
        <source>Repeater Status</source>
        <translation>État du répéteur</translation>
    </message>
    <message>
        <source>IPTV Status</source>
        <translation>État de la TV</translation>
    </message>
    <message>
        <source>Multi Screens Status</source>
        <translation>État du multi-écrans</translation>
    </message>
    <message>
        <source>Key</source>
        <translation>Clé</translation>
    </message>
    <message>
        <source>Device Type</source>
        <translation>Type d&apos;appareil</translation>
    </message>
    <message>
        <source>First Seen</source>
        <translation>Vu pour la première fois</translation>
    </message>
    <message>
        <source>File System</source>
        <translation>Système de fichiers</translation>
    </message>
    <message>
        <source>Capacity</source>
        <translation>Capacité</translation>
    </message>
    <message>
        <source>Used Space</source>
        <translation>Espace utilisé</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Emplacement</translation>
    </message>
    <message>
        <source>Owner</source>
        <translation>Propriétaire</translation>
    </message>
    <message>
        <source>USB Version</source>
        <translation>Version USB</translation>
    </message>
    <message>
        <source>Device Version</source>
        <translation>Version de l&apos;appareil</translation>
    </message>
    <message>
        <source>Product ID</source>
        <translation>Identifiant produit</translation>
    </message>
    <message>
        <source>SerialNumber</source>
        <translation>Numéro de série</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Rate</source>
        <translation>Débit</translation>
    </message>
    <message>
        <source>Livebox Information</source>
        <translation>Informations Livebox</translation>
    </message>
    <message>
        <source>Livebox Infos</source>
        <translation>Infos Livebox</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>Mémoire</translation>
    </message>
    <message>
        <source>Internet Information</source>
        <translation>Informations Internet</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Connexion</translation>
    </message>
    <message>
        <source>Internet Infos</source>
        <translation>Infos Internet</translation>
    </message>
    <message>
        <source>Wifi Information</source>
        <translation>Informations Wi-Fi</translation>
    </message>
    <message>
        <source>Scheduler Enabled</source>
        <translation>Programmation activée</translation>
    </message>
    <message>
        <source>LAN Information</source>
        <translation>Informations réseau local</translation>
    </message>
    <message>
        <source>DHCPv4</source>
        <translation>DHCPv4</translation>
    </message>
    <message>
        <source>DHCPv6</source>
        <translation>DHCPv6</translation>
    </message>
    <message>
        <source>ONT Information</source>
        <translation>Informations ONT</translation>
    </message>
    <message>
        <source>ONT</source>
        <translation>ONT</translation>
    </message>
    <message>
        <source>VoIP Information</source>
        <translation>Informations téléphonie</translation>
    </message>
    <message>
        <source>VoIP</source>
        <translation>Téléphonie</translation>
    </message>
    <message>
        <source>DECT Information</source>
        <translation>Informations DECT</translation>
    </message>
    <message>
        <source>IPTV Information</source>
        <translation>Informations TV</translation>
    </message>
    <message>
        <source>IPTV Config</source>
        <translation>Configuration TV</translation>
    </message>
    <message>
        <source>USB Information</source>
        <translation>Informations USB</translation>
    </message>
    <message>
        <source>USB</source>
        <translation>USB</translation>
    </message>
    <message>
        <source>USB Device Storage</source>
        <translation>Périphérique de stockage USB</translation>
    </message>
    <message>
        <source>Names</source>
        <translation>Noms</translation>
    </message>
    <message>
        <source>USB Device</source>
        <translation>Périphérique USB</translation>
    </message>
    <message>
        <source>Getting Livebox information...</source>
        <translation>Lecture des informations de la Livebox...</translation>
    </message>
    <message>
        <source>Getting Internet information...</source>
        <translation>Lecture des informations Internet...</translation>
    </message>
    <message>
        <source>Wifi Infos</source>
        <translation>Infos Wi-Fi</translation>
    </message>
    <message>
        <source>Getting Wifi information...</source>
        <translation>Lecture des informations Wi-Fi...</translation>
    </message>
    <message>
        <source>LAN Infos</source>
        <translation>Infos réseau local</translation>
    </message>
    <message>
        <source>Getting LAN information...</source>
        <translation>Lecture des informations du réseau local...</translation>
    </message>
    <message>
        <source>ONT Infos</source>
        <translation>Infos ONT</translation>
    </message>
    <message>
        <source>Getting ONT information...</source>
        <translation>Lecture des informations de l&apos;ONT...</translation>
    </message>
    <message>
        <source>VoIP Infos</source>
        <translation>Infos téléphonie</translation>
    </message>
    <message>
        <source>Getting VoIP information...</source>
        <translation>Lecture des informations de téléphonie...</translation>
    </message>
    <message>
        <source>IPTV Infos</source>
        <translation>Infos TV</translation>
    </message>
    <message>
        <source>Getting IPTV information...</source>
        <translation>Lecture des informations TV...</translation>
    </message>
    <message>
        <source>USB Infos</source>
        <translation>Infos USB</translation>
    </message>
    <message>
        <source>Getting USB information...</source>
        <translation>Lecture des informations USB...</translation>
    </message>
    <message>
        <source>Repeater Up Time</source>
        <translation>Durée de fonctionnement du répéteur</translation>
    </message>
    <message>
        <source>Read Only</source>
        <translation>Lecture seule</translation>
    </message>
    <message>
        <source>PIN Code</source>
        <translation>Code PIN</translation>
    </message>
    <message>
        <source>Interface</source>
        <translation>Interface</translation>
    </message>
    <message>
        <source>Repeater Information</source>
        <translation>Informations répéteur</translation>
    </message>
    <message>
        <source>Repeater Infos</source>
        <translation>Infos répéteur</translation>
    </message>
    <message>
        <source>Link to the Livebox</source>
        <translation>Liaison avec la Livebox</translation>
    </message>
    <message>
        <source>Livebox link Infos</source>
        <translation>Infos liaison Livebox</translation>
    </message>
    <message>
        <source>Getting repeater information...</source>
        <translation>Lecture des informations du répéteur...</translation>
    </message>
</context>
<context>
    <name>BvJournalEntry</name>
    <message>
        <source>first-seen</source>
        <translation>nouveau</translation>
    </message>
    <message>
        <source>joined</source>
        <translation>connexion</translation>
    </message>
    <message>
        <source>left</source>
        <translation>déconnexion</translation>
    </message>
    <message>
        <source>moved</source>
        <translation>déplacement</translation>
    </message>
    <message>
        <source>renamed</source>
        <translation>renommage</translation>
    </message>
    <message>
        <source>address</source>
        <translation>adresse</translation>
    </message>
</context>
<context>
    <name>BvJournalView</name>
    <message>
        <source>Journal</source>
        <translation>Journal</translation>
    </message>
    <message>
        <source>All devices</source>
        <translation>Tous les appareils</translation>
    </message>
    <message>
        <source>All kinds</source>
        <translation>Tous les types</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Afficher</translation>
    </message>
    <message>
        <source>Export CSV...</source>
        <translation>Exporter en CSV...</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Appareil</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Du</translation>
    </message>
    <message>
        <source>To</source>
        <translation>Au</translation>
    </message>
    <message>
        <source>The journal cannot be read: %1</source>
        <translation>Impossible de lire le journal : %1</translation>
    </message>
    <message numerus="yes">
        <source>The newest %n entries of the span (the export has them all)</source>
        <translation>
            <numerusform>La plus récente entrée de la période (l&apos;export les contient toutes)</numerusform>
            <numerusform>Les %n entrées les plus récentes de la période (l&apos;export les contient toutes)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n entries</source>
        <translation>
            <numerusform>%n entrée</numerusform>
            <numerusform>%n entrées</numerusform>
        </translation>
    </message>
    <message>
        <source>Export Journal</source>
        <translation>Exporter le journal</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>Fichiers CSV (*.csv)</translation>
    </message>
    <message>
        <source>Cannot export the journal to %1: %2</source>
        <translation>Impossible d&apos;exporter le journal vers %1 : %2</translation>
    </message>
</context>
<context>
    <name>BvMessages</name>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Please confirm</source>
        <translation>Confirmation</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>État</translation>
    </message>
</context>
<context>
    <name>BvModels</name>
    <message>
        <source>Unknown</source>
        <translation>Inconnu</translation>
    </message>
    <message>
        <source>AC Outlet</source>
        <translation>Prise secteur</translation>
    </message>
    <message>
        <source>Airbox</source>
        <translation>Airbox</translation>
    </message>
    <message>
        <source>Apple AirPort</source>
        <translation>Apple AirPort</translation>
    </message>
    <message>
        <source>Apple AirPort Time Capsule</source>
        <translation>Apple AirPort Time Capsule</translation>
    </message>
    <message>
        <source>Apple Time Capsule</source>
        <translation>Apple Time Capsule</translation>
    </message>
    <message>
        <source>Apple TV</source>
        <translation>Apple TV</translation>
    </message>
    <message>
        <source>Chromecast</source>
        <translation>Chromecast</translation>
    </message>
    <message>
        <source>Computer</source>
        <translation>Ordinateur</translation>
    </message>
    <message>
        <source>Computer (Linux)</source>
        <translation>Ordinateur (Linux)</translation>
    </message>
    <message>
        <source>Computer (MacOS)</source>
        <translation>Ordinateur (MacOS)</translation>
    </message>
    <message>
        <source>Computer (Windows)</source>
        <translation>Ordinateur (Windows)</translation>
    </message>
    <message>
        <source>Console</source>
        <translation>Console de jeux</translation>
    </message>
    <message>
        <source>Dimmer Light</source>
        <translation>Ampoule à variateur</translation>
    </message>
    <message>
        <source>Djingo Speaker</source>
        <translation>Enceinte Djingo</translation>
    </message>
    <message>
        <source>Domino</source>
        <translation>Domino</translation>
    </message>
    <message>
        <source>Door Sensor</source>
        <translation>Détecteur d&apos;ouverture de porte</translation>
    </message>
    <message>
        <source>Extender TV</source>
        <translation>Extender TV</translation>
    </message>
    <message>
        <source>Femtocell</source>
        <translation>Femtocell</translation>
    </message>
    <message>
        <source>Google OnHub</source>
        <translation>Google OnHub</translation>
    </message>
    <message>
        <source>HiFi</source>
        <translation>Chaîne hi-fi</translation>
    </message>
    <message>
        <source>Home Library</source>
        <translation>Home Library</translation>
    </message>
    <message>
        <source>Home Live</source>
        <translation>Home Live</translation>
    </message>
    <message>
        <source>Home Point</source>
        <translation>Home Point</translation>
    </message>
    <message>
        <source>IP Camera</source>
        <translation>Caméra IP</translation>
    </message>
    <message>
        <source>Laptop</source>
        <translation>Ordinateur portable</translation>
    </message>
    <message>
        <source>Laptop (iOS)</source>
        <translation>Ordinateur portable (iOS)</translation>
    </message>
    <message>
        <source>Laptop (Linux)</source>
        <translation>Ordinateur portable (Linux)</translation>
    </message>
    <message>
        <source>Laptop (Windows)</source>
        <translation>Ordinateur portable (Windows)</translation>
    </message>
    <message>
        <source>Le Bloc d&apos;Orange</source>
        <translation>Le Bloc d&apos;Orange</translation>
    </message>
    <message>
        <source>Liveplug</source>
        <translation>Liveplug</translation>
    </message>
    <message>
        <source>Liveplug solo Wi-Fi</source>
        <translation>Liveplug solo Wi-Fi</translation>
    </message>
    <message>
        <source>Liveplug Wi-Fi Extender</source>
        <translation>Liveplug Wi-Fi Extender</translation>
    </message>
    <message>
        <source>LiveRadio</source>
        <translation>LiveRadio</translation>
    </message>
    <message>
        <source>Motion Sensor</source>
        <translation>Détecteur de mouvement</translation>
    </message>
    <message>
        <source>NAS</source>
        <translation>NAS</translation>
    </message>
    <message>
        <source>Notebook</source>
        <translation>Ultraportable</translation>
    </message>
    <message>
        <source>Notebook (Linux)</source>
        <translation>Ultraportable (Linux)</translation>
    </message>
    <message>
        <source>Notebook (Windows)</source>
        <translation>Ultraportable (Windows)</translation>
    </message>
    <message>
        <source>Old Handset Phone</source>
        <translation>Ancien téléphone</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Téléphone</translation>
    </message>
    <message>
        <source>Power Meter</source>
        <translation>Compteur d&apos;énergie</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>Imprimante</translation>
    </message>
    <message>
        <source>Set-top Box</source>
        <translation>Décodeur TV</translation>
    </message>
    <message>
        <source>Set-top Box 4</source>
        <translation>Décodeur TV 4</translation>
    </message>
    <message>
        <source>Set-top Box Play</source>
        <translation>Décodeur TV Play</translation>
    </message>
    <message>
        <source>Set-top Box UHD</source>
        <translation>Décodeur TV UHD</translation>
    </message>
    <message>
        <source>Set-top Box Universal</source>
        <translation>Décodeur TV Universel</translation>
    </message>
    <message>
        <source>Simple Button</source>
        <translation>Bouton simple</translation>
    </message>
    <message>
        <source>Smart Bulb</source>
        <translation>Ampoule connectée</translation>
    </message>
    <message>
        <source>Smart Plug</source>
        <translation>Prise connectée</translation>
    </message>
    <message>
        <source>Smartphone</source>
        <translation>Smartphone</translation>
    </message>
    <message>
        <source>Smartphone (Android)</source>
        <translation>Smartphone (Android)</translation>
    </message>
    <message>
        <source>Smartphone (iOS)</source>
        <translation>Smartphone (iOS)</translation>
    </message>
    <message>
        <source>Smartphone (Windows)</source>
        <translation>Smartphone (Windows)</translation>
    </message>
    <message>
        <source>Smoke Detector</source>
        <translation>Détecteur de fumée</translation>
    </message>
    <message>
        <source>Storage Device</source>
        <translation>Périphérique de stockage</translation>
    </message>
    <message>
        <source>Switch (4 ports)</source>
        <translation>Switch (4 ports)</translation>
    </message>
    <message>
        <source>Switch (8 ports)</source>
        <translation>Switch (8 ports)</translation>
    </message>
    <message>
        <source>Tablet</source>
        <translation>Tablette</translation>
    </message>
    <message>
        <source>Tablet (Android)</source>
        <translation>Tablette (Android)</translation>
    </message>
    <message>
        <source>Tablet (iOS)</source>
        <translation>Tablette (iOS)</translation>
    </message>
    <message>
        <source>Tablet (Windows)</source>
        <translation>Tablette (Windows)</translation>
    </message>
    <message>
        <source>TV</source>
        <translation>Téléviseur</translation>
    </message>
    <message>
        <source>TV Stick</source>
        <translation>Clé TV</translation>
    </message>
    <message>
        <source>TV Stick v2</source>
        <translation>Clé TV v2</translation>
    </message>
    <message>
        <source>USB Key</source>
        <translation>Clé USB</translation>
    </message>
    <message>
        <source>Wi-Fi Access Point</source>
        <translation>Point d&apos;accès Wi-Fi</translation>
    </message>
    <message>
        <source>Window Sensor</source>
        <translation>Détecteur d&apos;ouverture de fenêtre</translation>
    </message>
    <message>
        <source>Acces Point</source>
        <translation>Point d&apos;accès</translation>
    </message>
    <message>
        <source>Domestic Robot</source>
        <translation>Robot domestique</translation>
    </message>
    <message>
        <source>Extender Wi-Fi Plus</source>
        <translation>Répéteur Wi-Fi Plus</translation>
    </message>
    <message>
        <source>Windows Computer</source>
        <translation>Ordinateur Windows</translation>
    </message>
    <message>
        <source>Wi-Fi Repeater</source>
        <translation>Répéteur Wi-Fi</translation>
    </message>
</context>
<context>
    <name>BvPresenceTimeline</name>
    <message>
        <source>Not online in these days</source>
        <translation>Pas en ligne ces jours-ci</translation>
    </message>
    <message>
        <source>Unknown access point</source>
        <translation>Point d&apos;accès inconnu</translation>
    </message>
</context>
<context>
    <name>BvRepeater</name>
    <message>
        <source>Signing in to repeaters...</source>
        <translation>Connexion aux répéteurs...</translation>
    </message>
    <message>
        <source>Cannot connect to repeater %1.</source>
        <translation>Impossible de se connecter au répéteur %1.</translation>
    </message>
    <message>
        <source>Repeater %1 authentication failed.</source>
        <translation>L&apos;authentification auprès du répéteur %1 a échoué.</translation>
    </message>
    <message>
        <source>The device &quot;%1&quot; at %2 (MAC %3) says it is a Wi-Fi repeater.

Sign in with the Livebox account?</source>
        <translation>L&apos;appareil « %1 » à l&apos;adresse %2 (MAC %3) se présente comme un répéteur Wi-Fi.

S&apos;y connecter avec le compte de la Livebox ?</translation>
    </message>
    <message>
        <source>Signed in.</source>
        <translation>Connecté.</translation>
    </message>
    <message>
        <source>Inactive: not signed in.</source>
        <translation>Inactif : non connecté.</translation>
    </message>
    <message>
        <source>Signing in...</source>
        <translation>Connexion...</translation>
    </message>
    <message>
        <source>Not signed in: not accepted for the Livebox account.</source>
        <translation>Non connecté : refusé pour le compte de la Livebox.</translation>
    </message>
    <message>
        <source>Not signed in: waiting for your answer.</source>
        <translation>Non connecté : en attente de votre réponse.</translation>
    </message>
    <message>
        <source>Not signed in: the repeater does not answer.</source>
        <translation>Non connecté : le répéteur ne répond pas.</translation>
    </message>
    <message>
        <source>Not signed in: the repeater refused the Livebox account.</source>
        <translation>Non connecté : le répéteur a refusé le compte de la Livebox.</translation>
    </message>
    <message>
        <source>Not signed in.</source>
        <translation>Non connecté.</translation>
    </message>
    <message>
        <source>Repeater is inactive.</source>
        <translation>Le répéteur est inactif.</translation>
    </message>
    <message>
        <source>Are you sure you want to resign to the Repeater?</source>
        <translation>Voulez-vous vraiment vous reconnecter au répéteur ?</translation>
    </message>
    <message>
        <source>Not signed to repeater.</source>
        <translation>Non connecté au répéteur.</translation>
    </message>
    <message>
        <source>Are you sure you want to reboot the Repeater?</source>
        <translation>Voulez-vous vraiment redémarrer le répéteur ?</translation>
    </message>
    <message>
        <source>Getting Reboot History...</source>
        <translation>Lecture de l&apos;historique des redémarrages...</translation>
    </message>
    <message>
        <source>Repeater</source>
        <translation>Répéteur</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>Enregistrer le fichier</translation>
    </message>
    <message>
        <source>Exporting all information...</source>
        <translation>Export de toutes les informations...</translation>
    </message>
    <message>
        <source>Getting Wifi Global Status...</source>
        <translation>Lecture de l&apos;état global du Wi-Fi...</translation>
    </message>
    <message>
        <source>Actions</source>
        <translation>Actions</translation>
    </message>
    <message>
        <source>Wifi ON</source>
        <translation>Activer le Wi-Fi</translation>
    </message>
    <message>
        <source>Wifi OFF</source>
        <translation>Désactiver le Wi-Fi</translation>
    </message>
    <message>
        <source>Wifi Scheduler ON</source>
        <translation>Activer la programmation</translation>
    </message>
    <message>
        <source>Wifi Scheduler OFF</source>
        <translation>Désactiver la programmation</translation>
    </message>
    <message>
        <source>Reboot Repeater...</source>
        <translation>Redémarrer le répéteur...</translation>
    </message>
    <message>
        <source>Reboot History...</source>
        <translation>Historique des redémarrages...</translation>
    </message>
    <message>
        <source>Resign...</source>
        <translation>Se reconnecter...</translation>
    </message>
    <message>
        <source>Repeater Infos</source>
        <translation>Infos répéteur</translation>
    </message>
    <message>
        <source>Wifi Infos</source>
        <translation>Infos Wi-Fi</translation>
    </message>
    <message>
        <source>LAN Infos</source>
        <translation>Infos réseau local</translation>
    </message>
    <message>
        <source>Export...</source>
        <translation>Exporter...</translation>
    </message>
</context>
<context>
    <name>BvRuleEditor</name>
    <message>
        <source>A device never seen before joins</source>
        <translation>Un appareil jamais vu se connecte</translation>
    </message>
    <message>
        <source>A device joins</source>
        <translation>Un appareil se connecte</translation>
    </message>
    <message>
        <source>A device leaves</source>
        <translation>Un appareil se déconnecte</translation>
    </message>
    <message>
        <source>A device moves to another access point</source>
        <translation>Un appareil passe sur un autre point d&apos;accès</translation>
    </message>
    <message>
        <source>Any device moves to a repeater</source>
        <translation>Un appareil passe sur un répéteur</translation>
    </message>
    <message>
        <source>New Watch Rule</source>
        <translation>Nouvelle règle de surveillance</translation>
    </message>
    <message>
        <source>Watch Rule %1</source>
        <translation>Règle de surveillance %1</translation>
    </message>
    <message>
        <source>Any device</source>
        <translation>N&apos;importe quel appareil</translation>
    </message>
    <message>
        <source>No repeater known</source>
        <translation>Aucun répéteur connu</translation>
    </message>
    <message>
        <source>Show a desktop notification</source>
        <translation>Afficher une notification sur le bureau</translation>
    </message>
    <message>
        <source>Run a command:</source>
        <translation>Lancer une commande :</translation>
    </message>
    <message>
        <source>program and arguments, e.g. /usr/bin/logger -t belvane</source>
        <translation>programme et arguments, par ex. /usr/bin/logger -t belvane</translation>
    </message>
    <message>
        <source>Post the entry as JSON to:</source>
        <translation>Envoyer l&apos;entrée en JSON à :</translation>
    </message>
    <message>
        <source>When</source>
        <translation>Quand</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Appareil</translation>
    </message>
    <message>
        <source>Repeater</source>
        <translation>Répéteur</translation>
    </message>
    <message>
        <source>Then</source>
        <translation>Alors</translation>
    </message>
    <message>
        <source>A command runs without a shell: it gets the entry as JSON on its standard input and in BELVANE_* environment variables, never in its command line.</source>
        <translation>Une commande est lancée sans shell : elle reçoit l&apos;entrée en JSON sur son entrée standard et dans les variables d&apos;environnement BELVANE_*, jamais sur sa ligne de commande.</translation>
    </message>
    <message>
        <source>This rule cannot be kept: %1.</source>
        <translation>Cette règle ne peut pas être conservée : %1.</translation>
    </message>
</context>
<context>
    <name>BvRulesDialog</name>
    <message>
        <source>any device</source>
        <translation>n&apos;importe quel appareil</translation>
    </message>
    <message>
        <source>When a device never seen before joins</source>
        <translation>Quand un appareil jamais vu se connecte</translation>
    </message>
    <message>
        <source>When %1 joins</source>
        <translation>Quand %1 se connecte</translation>
    </message>
    <message>
        <source>When %1 leaves</source>
        <translation>Quand %1 se déconnecte</translation>
    </message>
    <message>
        <source>When %1 moves</source>
        <translation>Quand %1 passe sur un autre point d&apos;accès</translation>
    </message>
    <message>
        <source>When any device moves to %1</source>
        <translation>Quand un appareil passe sur %1</translation>
    </message>
    <message>
        <source>notify</source>
        <translation>notifier</translation>
    </message>
    <message>
        <source>run %1</source>
        <translation>exécuter %1</translation>
    </message>
    <message>
        <source>post to %1</source>
        <translation>envoyer à %1</translation>
    </message>
    <message>
        <source>Watch Rules</source>
        <translation>Règles de surveillance</translation>
    </message>
    <message>
        <source>Id</source>
        <translation>N°</translation>
    </message>
    <message>
        <source>Rule</source>
        <translation>Règle</translation>
    </message>
    <message>
        <source>Add...</source>
        <translation>Ajouter...</translation>
    </message>
    <message>
        <source>Edit...</source>
        <translation>Modifier...</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Closing the window hides it in the tray (Quit from the tray&apos;s menu)</source>
        <translation>Fermer la fenêtre la réduit dans la zone de notification (Quitter depuis son menu)</translation>
    </message>
    <message>
        <source>The rules file could not be read (%1); a change keeps it aside as %2.bad.</source>
        <translation>Le fichier des règles est illisible (%1) ; une modification le mettra de côté sous le nom %2.bad.</translation>
    </message>
    <message>
        <source>Cannot save the watch rules: %1</source>
        <translation>Impossible d&apos;enregistrer les règles de surveillance : %1</translation>
    </message>
    <message>
        <source>Please select a rule.</source>
        <translation>Veuillez sélectionner une règle.</translation>
    </message>
    <message>
        <source>Remove rule %1?</source>
        <translation>Supprimer la règle %1 ?</translation>
    </message>
</context>
<context>
    <name>BvTray</name>
    <message>
        <source>Show Window</source>
        <translation>Afficher la fenêtre</translation>
    </message>
    <message>
        <source>Pause Notifications</source>
        <translation>Suspendre les notifications</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
</context>
<context>
    <name>BvUnits</name>
    <message>
        <source>.</source>
        <extracomment>The decimal separator of a number shown with its unit (&quot;2.9 GB&quot;, &quot;2.49 Gbit/s&quot;).</extracomment>
        <translation>,</translation>
    </message>
    <message>
        <source>B</source>
        <extracomment>The byte, as units write it: &quot;B&quot;, &quot;KB&quot;, &quot;MB/s&quot;.</extracomment>
        <translation>o</translation>
    </message>
    <message>
        <source>d</source>
        <extracomment>A duration&apos;s days, as in &quot;184d 09h 16m 56s&quot;.</extracomment>
        <translation>j</translation>
    </message>
    <message>
        <source>%1GHz</source>
        <extracomment>A Wi-Fi band, as in &quot;Wifi 2.4GHz&quot;.</extracomment>
        <translation>%1 GHz</translation>
    </message>
    <message>
        <source>Unknown</source>
        <extracomment>A device whose link the router&apos;s topology does not show.</extracomment>
        <translation>Inconnue</translation>
    </message>
    <message>
        <source>Wifi %1</source>
        <extracomment>A Wi-Fi interface of the router or a repeater: %1 is its band (&quot;2.4GHz&quot;).</extracomment>
        <translation>%1</translation>
    </message>
</context>
<context>
    <name>RebootHistoryDialog</name>
    <message>
        <source>Boot Date</source>
        <translation>Date de démarrage</translation>
    </message>
    <message>
        <source>Boot Reason</source>
        <translation>Motif du démarrage</translation>
    </message>
    <message>
        <source>Shutdown Date</source>
        <translation>Date d&apos;arrêt</translation>
    </message>
    <message>
        <source>Shutdown Reason</source>
        <translation>Motif de l&apos;arrêt</translation>
    </message>
    <message>
        <source>%1 Reboot History</source>
        <translation>Historique des redémarrages - %1</translation>
    </message>
</context>
<context>
    <name>SetDeviceNameDialog</name>
    <message>
        <source>Names for %1 device:</source>
        <translation>Noms de l&apos;appareil %1 :</translation>
    </message>
    <message>
        <source>Monitor Name</source>
        <translation>Nom dans Belvane</translation>
    </message>
    <message>
        <source>Livebox Name</source>
        <translation>Nom Livebox</translation>
    </message>
    <message>
        <source>Assign device names</source>
        <translation>Nommer l&apos;appareil</translation>
    </message>
</context>
<context>
    <name>SetDeviceTypeDialog</name>
    <message>
        <source>Type for %1 device:</source>
        <translation>Type de l&apos;appareil %1 :</translation>
    </message>
    <message>
        <source>Assign a device type</source>
        <translation>Choisir le type de l&apos;appareil</translation>
    </message>
</context>
<context>
    <name>TextDialog</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>WifiGlobalStatusDialog</name>
    <message>
        <source>Interfaces</source>
        <translation>Interfaces</translation>
    </message>
    <message>
        <source>Wifi Global Status</source>
        <translation>État global du Wi-Fi</translation>
    </message>
</context>
</TS>
