#!/usr/bin/env bash
# Runs the tests that need a pad the kernel itself reports (made with uinput, read through
# evdev) in a small virtual machine: containers and CI machines rarely have /dev/uinput. Boots
# Debian's kernel with a busybox initramfs that holds the test program and its libraries, under
# QEMU's emulator (no KVM needed), and passes when the tests pass.
#   tools/linux/test-evdev-in-vm.sh [build folder, default build]
# Needs qemu-system-x86 and busybox-static (tools/debian-packages.txt); the kernel package is
# downloaded once into the build folder.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
tests="$build/tests/input/evdev_tests"
work="$build/evdev-vm"
[ -x "$tests" ] || { echo "test-evdev-in-vm: $tests is not built" >&2; exit 1; }

# The kernel: the one Debian's metapackage points at now, unpacked once.
mkdir -p "$work"
package="$(apt-cache depends linux-image-amd64 | awk '/Depends: linux-image-[0-9]/ {print $2; exit}')"
[ -n "$package" ] || { echo "test-evdev-in-vm: no kernel package found" >&2; exit 1; }
kernel_dir="$work/$package"
if [ ! -d "$kernel_dir/boot" ]; then
  rm -rf "$work/download" && mkdir -p "$work/download"
  # As root, apt would hand the download to its own user, who may not write here.
  sandbox=()
  [ "$(id -u)" -ne 0 ] || sandbox=(-o APT::Sandbox::User=root)
  (cd "$work/download" && apt-get "${sandbox[@]}" download "$package" >/dev/null)
  mkdir -p "$kernel_dir.part"
  dpkg-deb -x "$work/download/$package"_*.deb "$kernel_dir.part"
  mv "$kernel_dir.part" "$kernel_dir"
  rm -rf "$work/download"
fi
vmlinuz="$(ls "$kernel_dir"/boot/vmlinuz-*)"
modules="$kernel_dir/lib/modules"

# The initramfs: busybox, the input modules, the test program and every library it loads.
image="$work/root"
rm -rf "$image" && mkdir -p "$image"/{bin,dev,proc,sys,tmp,modules}
cp "$(command -v busybox)" "$image/bin/busybox"
for module in evdev uinput; do
  found="$(find "$modules" -name "$module.ko*" | head -n 1)"
  [ -n "$found" ] || { echo "test-evdev-in-vm: no $module module in $package" >&2; exit 1; }
  cp "$found" "$image/modules/"
done
copy_with_path() { mkdir -p "$image$(dirname "$1")" && cp -L "$1" "$image$1"; }
copy_with_path "$tests"
ldd "$tests" | awk '/=> \// {print $3} /^\t\// {print $1}' | while read -r library; do
  copy_with_path "$library"
done
cat > "$image/init" <<INIT
#!/bin/busybox sh
/bin/busybox mount -t proc proc /proc
/bin/busybox mount -t sysfs sys /sys
/bin/busybox mount -t devtmpfs dev /dev
for module in /modules/*; do /bin/busybox insmod "\$module"; done
cd /tmp
HOME=/tmp "$tests" --gtest_brief=1
echo "evdev-tests-status=\$?"
/bin/busybox poweroff -f
INIT
chmod +x "$image/init"
(cd "$image" && find . | busybox cpio -o -H newc 2>/dev/null | gzip -1) > "$work/initrd.gz"

log="$work/console.log"
timeout 600 qemu-system-x86_64 -accel tcg -cpu max -smp 2 -m 1024 -kernel "$vmlinuz" \
  -initrd "$work/initrd.gz" -append "console=ttyS0 quiet panic=-1" \
  -nographic -no-reboot -nic none >"$log" 2>&1 || true
tr -d '\r' <"$log" | sed -n '/^\[==========\]\|^\[  \|evdev-tests-status/p'
if tr -d '\r' <"$log" | grep -q '^evdev-tests-status=0$' && ! tr -d '\r' <"$log" | grep -q 'SKIPPED'; then
  echo "test-evdev-in-vm: passed"
  exit 0
fi
echo "test-evdev-in-vm: FAILED (the whole console is in $log)" >&2
exit 1
