#!/usr/bin/env bash
# Builds the Android app, build/android/pim-debug.apk, with Debian's Android tools, signed with a
# debug key made here on first use. With ANDROID_NDK pointing at an Android NDK, libpim.so is also
# built for arm64-v8a, armeabi-v7a and x86_64 (tools/android-ndk.sh: the libraries it needs, then
# libpim.so, for each ABI) and packed into the APK as lib/<abi>/libpim.so;
# without one the APK holds everything else and this script says the native libraries are missing.
#
# Signing with another key: PIM_ANDROID_KEYSTORE (a keystore file), PIM_ANDROID_KEY_ALIAS and the
# keystore's password in the environment variable PIM_ANDROID_KEYSTORE_PASS.
set -euo pipefail
cd "$(dirname "$0")/.."
out=build/android
sdk=$out/sdk
min_sdk=21
# The platform jar the app compiles against is API 23, the newest Debian packages; the app targets
# what it was compiled and checked against.
target_sdk=23
mkdir -p "$out"
rm -f "$out/pim-debug.apk" # never left over from an earlier build when this one fails

# --- Tools from this Debian release ---------------------------------------------------------------
tools/install-packages.sh android aapt zipalign apksigner dexdump default-jdk-headless binutils
if [ -z "${JAVA_HOME:-}" ] && [ -d /usr/lib/jvm/java-17-openjdk-amd64 ]; then
    export JAVA_HOME=/usr/lib/jvm/java-17-openjdk-amd64
fi
java=${JAVA_HOME:+$JAVA_HOME/bin/}java
javac=${JAVA_HOME:+$JAVA_HOME/bin/}javac
keytool=${JAVA_HOME:+$JAVA_HOME/bin/}keytool

# --- The platform jar and the dexer, from the previous Debian release ------------------------------
# Only bullseye packages them. They are downloaded through an APT configuration of our own (its own
# sources list and state), from the mirror this machine already uses, and unpacked here: the
# system's sources and installed packages stay as they are.
android_jar=$sdk/usr/share/java/com.android.android-23.jar
dx_jar=$sdk/usr/share/java/com.android.dx.jar
bullseye_packages=(libandroid-23-java dalvik-exchange)

debian_mirror() {
    local uri
    uri=$(grep -hs -E '^URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '{print $2}' |
        grep -v -- '-security' | head -n1 || true)
    if [ -z "$uri" ]; then
        uri=$(grep -hs -E '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
            grep -v -- '-security' | sed -E 's/^deb (\[[^]]*\] )?//' | awk '{print $1}' | head -n1 || true)
    fi
    echo "${uri:-http://deb.debian.org/debian}"
}

fetch_bullseye() {
    local apt_root=$out/apt mirror
    mirror=$(debian_mirror)
    rm -rf "$apt_root"
    mkdir -p "$apt_root"/{lists/partial,cache/archives/partial,parts,preferences} "$apt_root/debs"
    touch "$apt_root/status"
    local apt_opts=(
        -o Dir::Etc::SourceList="$PWD/$apt_root/sources.list"
        -o Dir::Etc::SourceParts="$PWD/$apt_root/parts"
        -o Dir::Etc::PreferencesParts="$PWD/$apt_root/preferences"
        -o Dir::State::Lists="$PWD/$apt_root/lists"
        -o Dir::State::status="$PWD/$apt_root/status"
        -o Dir::Cache="$PWD/$apt_root/cache"
        -o Debug::NoLocking=1 -o APT::Sandbox::User=root
        -o Acquire::Retries=5 -o Acquire::http::Timeout=60
    )
    local source
    for source in "$mirror" http://archive.debian.org/debian; do
        echo "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $source bullseye main" \
            >"$apt_root/sources.list"
        echo "android: fetching ${bullseye_packages[*]} (bullseye) from $source"
        if apt-get "${apt_opts[@]}" update -qq &&
            (cd "$apt_root/debs" && apt-get "${apt_opts[@]}" download -qq "${bullseye_packages[@]}"); then
            break
        fi
        rm -f "$apt_root"/debs/*.deb
    done
    local deb
    for deb in "$apt_root"/debs/*.deb; do
        [ -e "$deb" ] || { echo "android: could not download ${bullseye_packages[*]}" >&2; exit 1; }
        dpkg-deb -x "$deb" "$sdk"
    done
}

if [ ! -s "$android_jar" ] || [ ! -s "$dx_jar" ]; then
    rm -rf "$sdk"
    fetch_bullseye
fi
for f in "$android_jar" "$dx_jar"; do
    [ -s "$f" ] || { echo "android: $f is missing after unpacking" >&2; exit 1; }
done

# --- Resources, manifest and the game's files -----------------------------------------------------
work=$out/work
rm -rf "$work"
mkdir -p "$work"/{res,gen,classes,packed/pim}
# The library's resource root, as it expects it (iphonehd/, STAGE.plist, ...), under assets/pim/;
# the app unpacks it on first start and hands the library that folder.
cp -R assets/. "$work/packed/pim/"
rm -f "$work/packed/pim/README.md"

version_code=$(git rev-list --count HEAD 2>/dev/null || echo 1)
version_name=$(git describe --always --dirty 2>/dev/null || echo dev)
aapt2 compile --dir android/res -o "$work/res/res.zip"
aapt2 link -o "$work/unsigned.apk" -I "$android_jar" --manifest android/AndroidManifest.xml \
    --min-sdk-version "$min_sdk" --target-sdk-version "$target_sdk" \
    --version-code "$version_code" --version-name "$version_name" \
    -A "$work/packed" --java "$work/gen" "$work/res/res.zip"

# --- Java to dex ----------------------------------------------------------------------------------
mapfile -t java_sources < <(find android/java "$work/gen" -name '*.java' | sort)
"$javac" -source 8 -target 8 -bootclasspath "$android_jar" -Xlint:all,-options -Werror -encoding UTF-8 \
    -d "$work/classes" "${java_sources[@]}"
"$java" -jar "$dx_jar" --dex --min-sdk-version="$min_sdk" --output="$work/classes.dex" "$work/classes"
(cd "$work" && aapt add unsigned.apk classes.dex >/dev/null)

# --- Native libraries -----------------------------------------------------------------------------
# PIM_ANDROID_ABIS may name fewer (space-separated).
read -r -a abis <<<"${PIM_ANDROID_ABIS:-arm64-v8a armeabi-v7a x86_64}"
if [ -n "${ANDROID_NDK:-}" ]; then
    PIM_ANDROID_MIN_SDK=$min_sdk bash tools/android-ndk.sh "${abis[@]}"
    for abi in "${abis[@]}"; do
        mkdir -p "$work/lib/$abi"
        cp "$out/ndk/$abi/libpim.so" "$work/lib/$abi/libpim.so"
        (cd "$work" && aapt add unsigned.apk "lib/$abi/libpim.so" >/dev/null)
    done
    natives="libpim.so for ${abis[*]}"
else
    natives=""
fi

# --- Align and sign -------------------------------------------------------------------------------
zipalign -p -f 4 "$work/unsigned.apk" "$work/aligned.apk"
keystore=${PIM_ANDROID_KEYSTORE:-$out/debug.keystore}
alias=${PIM_ANDROID_KEY_ALIAS:-androiddebugkey}
if [ -z "${PIM_ANDROID_KEYSTORE:-}" ]; then
    # A key for debug builds only, made on this machine and never committed; the password is the
    # one debug keys conventionally have.
    export PIM_ANDROID_KEYSTORE_PASS=android
    if [ ! -s "$keystore" ]; then
        "$keytool" -genkeypair -keystore "$keystore" -storepass:env PIM_ANDROID_KEYSTORE_PASS \
            -alias "$alias" -keyalg RSA -keysize 2048 -validity 10000 \
            -dname "CN=Pim Debug,O=Pim,C=US" >/dev/null 2>&1
    fi
fi
apk=$out/pim-debug.apk
apksigner sign --ks "$keystore" --ks-key-alias "$alias" --ks-pass env:PIM_ANDROID_KEYSTORE_PASS \
    --min-sdk-version "$min_sdk" --out "$apk" "$work/aligned.apk"
apksigner verify --min-sdk-version "$min_sdk" "$apk"

echo "android: built $apk ($(du -k "$apk" | cut -f1) KB, version $version_name, code $version_code)"
if [ -n "$natives" ]; then
    echo "android: native libraries packed: $natives"
else
    echo "android: NATIVE LIBRARIES MISSING: ANDROID_NDK is not set, so the APK holds no libpim.so;" \
        "it installs, but on a device the game cannot start (it says so and closes)."
fi
