#!/usr/bin/env bash
# Proof of the Debian package on a machine of its own (run as root, e.g. on a fresh root):
# builds and installs it, starts the program from its menu entry's Exec line as a normal user
# on a virtual X server, checks that the main window appears and that the user's folder was
# made readable only by that user, checks that a new Ding list rebuilds the system dictionary,
# checks that a cut or missing word list keeps the old dictionary and never leaves the package
# half-configured, and removes and purges the package again.
set -euo pipefail
cd "$(dirname "$0")/.."

say() { echo "package-check: $*"; }
fail() {
    echo "package-check: FAILED: $*" >&2
    exit 1
}

[ "$(id -u)" = 0 ] || fail "run it as root: it installs and removes the package"

deb=$(bash scripts/package.sh | tee /dev/stderr | tail -n 1)
say "installing $deb"
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends passwd xvfb xauth x11-utils desktop-file-utils >/dev/null
DEBIAN_FRONTEND=noninteractive apt-get install -y "./$deb"

dictionary=/var/lib/tarvesk/dict.sqlite
[ -s "$dictionary" ] || fail "the installation did not build $dictionary"
say "system dictionary: $(stat -c '%s bytes, mode %a' "$dictionary")"

entry=/usr/share/applications/org.tarvesk.Tarvesk.desktop
# The entry's own command, not its actions'.
exec_line=$(sed -n '/^\[Desktop Entry\]/,/^\[Desktop Action/s/^Exec=//p' "$entry")
[ -n "$exec_line" ] || fail "no Exec line in $entry"
say "Exec line: $exec_line"
desktop-file-validate "$entry" || fail "$entry is not a valid desktop entry"
action=$(sed -n '/^\[Desktop Action LookUpSelection\]/,/^\[/p' "$entry")
grep -q '^Name\[de\]=Markiertes Wort nachschlagen$' <<<"$action" ||
    fail "$entry has no action \"Markiertes Wort nachschlagen\""
grep -q '^Exec=tarvesk --selection$' <<<"$action" || fail "the action does not run tarvesk --selection"
say "menu entry valid, with its action: $(grep '^Exec=' <<<"$action")"

user=tarvesk-check
id "$user" >/dev/null 2>&1 || useradd --create-home --shell /bin/bash "$user"
home=$(getent passwd "$user" | cut -d: -f6)
folder=$home/.config/tarvesk
rm -rf "$folder"

say "starting the program as $user under xvfb-run"
su - "$user" -c "xvfb-run --auto-servernum --server-args='-screen 0 1280x1024x24' \
    bash $PWD/scripts/menu-start-check.sh '$exec_line'" || fail "the main window did not appear"
say "standard error of the first start: $(cat "$home/tarvesk.err")"

[ "$(stat -c %a "$folder")" = 700 ] || fail "$folder has mode $(stat -c %a "$folder"), not 700"
[ "$(stat -c %U "$folder")" = "$user" ] || fail "$folder belongs to $(stat -c %U "$folder")"
for f in settings.ini cipher.key intern.data; do
    [ -f "$folder/$f" ] || fail "$folder/$f was not made"
    [ "$(stat -c %a "$folder/$f")" = 600 ] || fail "$folder/$f has mode $(stat -c %a "$folder/$f")"
done
grep -q "$dictionary" "$folder/settings.ini" || fail "settings.ini does not name $dictionary"
say "user's folder: $(stat -c '%n %a %U' "$folder" "$folder"/* | tr '\n' ' ')"

say "reinstalling trans-de-en: the trigger builds the dictionary again"
before=$(stat -c %Y.%i "$dictionary")
sleep 1
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --reinstall trans-de-en
[ "$(stat -c %Y.%i "$dictionary")" != "$before" ] || fail "the trigger did not rebuild $dictionary"
say "dictionary rebuilt by the trigger"

installed_ok() {
    [ "$(dpkg-query -W -f '${db:Status-Abbrev}' tarvesk)" = "ii " ] ||
        fail "tarvesk is left as '$(dpkg-query -W -f '${db:Status-Abbrev}' tarvesk)', not installed"
}
ding=/usr/share/trans/de-en
saved=$(mktemp)
cp -p "$ding" "$saved"
restore_ding() { cp -p "$saved" "$ding"; }
trap 'restore_ding; rm -f "$saved"' EXIT

say "a leftover of a killed import goes at the next configure"
leftover=/var/lib/tarvesk/.tarvesk-dict.sqlite-Kill3d.part
head -c 1048576 /dev/zero >"$leftover"
touch -d '10 minutes ago' "$leftover"

say "a cut word list: refused, the dictionary kept, apt still works"
before=$(stat -c %Y.%i.%s "$dictionary")
head -n 2000 "$saved" >"$ding"
out=$(DEBIAN_FRONTEND=noninteractive dpkg-reconfigure tarvesk 2>&1) || fail "reconfigure failed: $out"
echo "$out"
installed_ok
[ "$(stat -c %Y.%i.%s "$dictionary")" = "$before" ] || fail "a cut list replaced $dictionary"
echo "$out" | grep -q "keeping the system dictionary" || fail "no word of the refused list"
[ ! -e "$leftover" ] || fail "the leftover $leftover stayed"

say "the word list missing: installing again succeeds and keeps the dictionary"
rm -f "$ding"
out=$(DEBIAN_FRONTEND=noninteractive apt-get install -y --reinstall "./$deb" 2>&1) ||
    fail "installation without the word list failed: $out"
echo "$out"
installed_ok
[ "$(stat -c %Y.%i.%s "$dictionary")" = "$before" ] || fail "$dictionary changed"
echo "$out" | grep -q "is missing (package trans-de-en)" || fail "no word of the missing list"
[ -z "$(dpkg --audit)" ] || fail "dpkg --audit: $(dpkg --audit)"
apt-get check >/dev/null || fail "apt is blocked after an installation without the word list"
restore_ding
say "missing and cut word lists leave the package installed and apt working"

apt-get remove -y tarvesk
[ -e "$dictionary" ] || fail "remove took the dictionary away (only purge should)"
apt-get purge -y tarvesk
[ ! -e /var/lib/tarvesk ] || fail "purge left /var/lib/tarvesk"
say "removed and purged: /var/lib/tarvesk is gone"
say "PASSED"
