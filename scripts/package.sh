#!/usr/bin/env bash
# Builds the Debian package with dpkg-buildpackage from debian/, checks its menu entry, its
# AppStream metainfo and the package itself (lintian), and leaves it in dist/. Installs the
# packaging tools and the build dependencies that are missing (as root).
#   package.sh          prints the package's path as its last line
set -euo pipefail
cd "$(dirname "$0")/.."

say() { echo "package: $*"; }

tools=(build-essential dpkg-dev debhelper fakeroot lintian desktop-file-utils appstream)
missing=()
for p in "${tools[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# apt-get build-dep reads debian/control: the build dependencies are listed there only.
if ((${#missing[@]})) || ! dpkg-checkbuilddeps >/dev/null 2>&1; then
    if [ "$(id -u)" != 0 ]; then
        echo "package: missing packaging tools or build dependencies; run this as root" >&2
        exit 1
    fi
    say "installing ${missing[*]:-} and the build dependencies"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${tools[@]}"
    DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -qq --no-install-recommends ./
fi

say "checking the menu entry and the AppStream metainfo"
desktop-file-validate desktop/org.tarvesk.Tarvesk.desktop
appstreamcli validate --no-net desktop/org.tarvesk.Tarvesk.metainfo.xml

say "building the package (dpkg-buildpackage)"
dpkg-buildpackage -us -uc -b

version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg-architecture -q DEB_HOST_ARCH)
deb=tarvesk_${version}_${arch}.deb
mkdir -p dist
for f in "../$deb" "../tarvesk-dbgsym_${version}_${arch}.deb" "../tarvesk_${version}_${arch}.buildinfo" \
    "../tarvesk_${version}_${arch}.changes"; do
    [ -e "$f" ] && mv -f "$f" dist/
done

say "lintian (errors fail the build; warnings are listed)"
lintian --fail-on error --info dist/"$deb"
say "built dist/$deb"
echo "dist/$deb"
