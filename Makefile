# Set-up, build and test on Debian 12. `make run` and `make test` install
# whatever Debian packages are missing first, so a fresh machine needs nothing else.
# SPDX-License-Identifier: GPL-3.0-or-later

PACKAGES := cmake g++ make pkg-config libwxgtk3.2-dev libgtk-3-dev libxtst-dev \
            python3-dev libgtest-dev googletest libcurl4-openssl-dev openssl \
            libespeak-ng-dev espeak-ng-data libpulse-dev \
            xvfb xauth x11-xkb-utils xkb-data xfonts-base fonts-dejavu-core \
            python3 python3-pyftpdlib gunicorn \
            librsvg2-bin desktop-file-utils appstream man-db dpkg-dev file xdotool lintian \
            python3-pyatspi at-spi2-core dbus-daemon libglib2.0-bin
PACKAGES += orca speech-dispatcher speech-dispatcher-audio-plugins python3-speechd   # a screen reader and its speech service for the accessibility tests
PACKAGES += pure-ftpd   # a real FTP server from Debian, listing with MLSD, for the FTP browser's tests
PACKAGES += libspeechd-dev   # the speech library speaks through the desktop's speech service when it runs
PACKAGES += openbox x11-utils   # a window manager for the start-up test (some toolkit warnings come only under one), xprop to clear its mark when it goes
PACKAGES += attr acl   # setfattr, getfattr, setfacl and getfacl for the tests of what a save keeps
PACKAGES += imagemagick   # import, to read the toolbar's focus mark off the screen in the accessibility tests
BUILD_DIR ?= build
# The reference vendor web service answers where the build looks by default.
VENDOR_PORT ?= 8080
VENDOR_SERVER ?= embedded
VENDOR_WORKERS ?= 4
# make install PREFIX=/opt/scribbix (or CMAKE_INSTALL_PREFIX=...) DESTDIR=/tmp/stage
CMAKE_INSTALL_PREFIX ?= /usr/local
PREFIX ?= $(CMAKE_INSTALL_PREFIX)
JOBS ?= $(shell nproc)
SUDO := $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)

.PHONY: deps configure build run test bench install uninstall package clean vendor-service

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -qq && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
	fi

configure: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/bin/scribbix

# -noreset: the test display stays as it is when its last client goes, so
# one program ending while the next starts cannot cut the next one off.
# One short line per test; a failure's output in full.
test: build
	cd $(BUILD_DIR) && NO_AT_BRIDGE=1 xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
	  /usr/bin/python3 $(CURDIR)/tests/one_line_per_test.py \
	  ctest --output-on-failure -j $(JOBS) --timeout 300

# Under the standard library's server; make vendor-service VENDOR_SERVER=gunicorn
# runs the same application under gunicorn with VENDOR_WORKERS processes.
vendor-service:
	/usr/bin/python3 service/vendor_service.py --host 127.0.0.1 --port $(VENDOR_PORT) \
	  --server $(VENDOR_SERVER) --workers $(VENDOR_WORKERS)

# The vendor service's benchmark drives it with wrk; peer_bench sets the
# program beside two peer editors.
bench: PACKAGES += wrk geany mousepad
bench: build
	cmake --build $(BUILD_DIR) --target benchmarks -j $(JOBS)
	cd $(BUILD_DIR) && for b in bin/*_bench; do \
	  NO_AT_BRIDGE=1 xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ./$$b || exit 1; \
	done

# DESTDIR, when set, reaches cmake --install through the environment.
install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# Removes what the last make install put in place, with the folders and the
# desktop caches it made (give it the same DESTDIR).
INSTALL_RECORD ?= $(BUILD_DIR)/install_record.txt
uninstall:
	@test -s "$(INSTALL_RECORD)" || { echo "Nothing installed from $(BUILD_DIR)."; exit 1; }
	DESTDIR="$(DESTDIR)" cmake -DRECORD="$(INSTALL_RECORD)" -P packaging/uninstall.cmake

# A Debian package of the build in $(BUILD_DIR), installing to /usr.
package: build
	cd $(BUILD_DIR) && cpack -G DEB

clean:
	rm -rf $(BUILD_DIR)
