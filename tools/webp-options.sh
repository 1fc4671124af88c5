# libwebp's decoder alone (no encoder, no tools, no threads), static: the
# options of every build of it, sourced by setup.sh and fuzz.sh. It is part
# of the recipe that names the dependency folder (see the Makefile).
webp_options=(-DBUILD_SHARED_LIBS=OFF -DWEBP_USE_THREAD=OFF -DWEBP_BUILD_ANIM_UTILS=OFF
  -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF
  -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_WEBPMUX=OFF -DWEBP_BUILD_EXTRAS=OFF
  -DWEBP_BUILD_LIBWEBPMUX=OFF)
