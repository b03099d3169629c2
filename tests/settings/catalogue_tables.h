// Expected shape of the built-in catalogue: every folder of both editions with its page,
// value counts by kind and profileable flag, the value ids of every folder in order, and
// the values whose every field is fixed. Kept apart from the catalogue texts so that an
// edit of a text that breaks the published shape fails the catalogue tests.
#pragma once

#include <cstdint>

namespace orl::catalogue_expect {

// Holds the expected catalogue as plain constant data in four tables that describe the same
// folders from different sides. A folder is identified by edition and path together, and the rows
// link only through those texts. The four counts of a row here add up to the number of ids its
// ValueIds row lists, and TellingValue spells out some of those values in full. Folders under
// "profiles" are described by ProfileFolderRow instead, yet their values still appear in the id
// and value tables. Adding, moving or removing a value therefore usually means editing more than
// one table together.
struct FolderRow {
  // True for the appliance edition, false for the other one. It is part of the key: "config"
  // exists in both editions, with an empty tab and the children folders and keys in one, and with
  // TarnConfigTab and eleven children in the other. A lookup by path alone would mix the two up.
  bool appliance;
  // Folder ids joined by a backslash, which the C++ literal has to double:
  // "processing\\deinterlacing" is the text processing\deinterlacing. The root itself is not part
  // of the path, so a top-level folder such as "rendering" has no separator at all.
  const char* path;  // below the root
  // Display text, independent of the last path segment: "scalingParent" is shown as "scaling
  // algorithms" and "rendering\\basicRendering" as "general settings". It is not unique, since
  // both editions have an "artifact removal", so it can't serve as a key.
  const char* name;
  // Id of the settings page of the folder. It can be empty, as for "config" of the first edition,
  // and it can repeat: ProfileParentTab stands on three parent folders, and TarnSettingsTab on
  // both "settings" and "config\\settingsConfig". Don't use it to find a row.
  const char* tab;
  // Both numbers are 0 for the top-level folders and 1 for the folders below them, in either
  // edition. This holds even for "processing", which has values of its own, so 0 doesn't mean that
  // a folder is empty.
  int32_t tabVersion, tabCompatible;
  // Number of values by kind, counting the folder's own values and not those of its subfolders:
  // "rendering" has four zeros although its children hold many. For "processing\\deinterlacing" 1,
  // 0, 5, 0 gives six values, the six ids of its ValueIds row. The fields are filled by position
  // and share one type, so two swapped counts still compile and still give the right sum; only a
  // check by kind tells them apart.
  int strings, integers, booleans, binaries;
  // Set folder by folder, not inherited and not derivable from the other columns:
  // "rendering\\dithering" has it while its sibling "rendering\\screenshots" has not, and the
  // parent "rendering" has not either. In the appliance edition just artifactRemoval, calibration
  // and screenConfig carry it.
  bool profileable;
};

// Rows of one edition stand together, and a parent comes directly before its children, so the
// table reads as a walk through the tree. Keep that order when inserting a folder. A new value in
// a folder raises exactly one of its four counts: one more boolean in "rendering\\dithering" turns
// 1, 0, 3, 0 into 1, 0, 4, 0, and its id then also belongs in kValueIds. Being inline constexpr,
// the table may be included by several test sources without clashing definitions.
inline constexpr FolderRow kFolderRows[] = {
    {false, "processing", "processing", "ProfileParentTab", 0, 0, 2, 0, 0, 0, false},
    {false, "processing\\deinterlacing", "deinterlacing", "DeinterlacingTab", 1, 1, 1, 0, 5, 0, true},
    {false, "processing\\artifactRemoval", "artifact removal", "ArtifactTab", 1, 1, 1, 4, 8, 0, true},
    {false, "processing\\enhancements", "image enhancements", "ImageEnhanceTab", 1, 1, 0, 7, 10, 0, true},
    {false, "processing\\zoomControl", "zoom control", "ZoomControlTab", 1, 1, 0, 9, 16, 0, true},
    {false, "scalingParent", "scaling algorithms", "ProfileParentTab", 0, 0, 0, 0, 0, 0, false},
    {false, "scalingParent\\chromaUp", "chroma upscaling", "ChromaScaleTab", 1, 1, 9, 1, 2, 0, true},
    {false, "scalingParent\\lumaDown", "image downscaling", "DownscaleTab", 1, 1, 5, 1, 4, 0, true},
    {false, "scalingParent\\lumaUp", "image upscaling", "UpscaleTab", 1, 1, 24, 0, 2, 0, true},
    {false, "scalingParent\\upRefine", "upscaling refinement", "UpRefineTab", 1, 1, 0, 11, 17, 0, true},
    {false, "rendering", "rendering", "ProfileParentTab", 0, 0, 0, 0, 0, 0, false},
    {false, "rendering\\basicRendering", "general settings", "RenderTweakTab", 1, 1, 1, 2, 13, 0, true},
    {false, "rendering\\windowedTweaks", "windowed mode", "WindowedTweakTab", 1, 1, 4, 2, 1, 0, false},
    {false, "rendering\\exclusiveSettings", "exclusive mode", "ExclusiveTweakTab", 1, 1, 4, 2, 6, 0, false},
    {false, "rendering\\3dSettings", "stereo 3d", "Thr3dTab", 1, 1, 0, 0, 6, 0, true},
    {false, "rendering\\smoothMotion", "smooth motion", "SmoothMotionTab", 1, 1, 1, 0, 1, 0, true},
    {false, "rendering\\dithering", "dithering", "DitheringTab", 1, 1, 1, 0, 3, 0, true},
    {false, "rendering\\screenshots", "screenshots", "ScreenshotTab", 1, 1, 2, 0, 9, 0, false},
    {false, "rendering\\tradeQuality", "trade quality for performance", "TradeQualityTab", 1, 1, 0, 1, 20, 0, true},
    {false, "config", "configuration", "", 0, 0, 0, 0, 0, 0, false},
    {false, "config\\folders", "files & folders", "FilesTab", 1, 1, 1, 0, 1, 0, false},
    {false, "config\\keys", "keyboard shortcuts", "KeysTab", 1, 1, 94, 0, 1, 0, false},
    {true, "settings", "settings", "TarnSettingsTab", 0, 0, 0, 0, 0, 0, false},
    {true, "settings\\hdrSettings", "hdr settings", "TarnHdrTab", 1, 1, 1, 7, 0, 0, false},
    {true, "settings\\deintMotion", "deinterlacing & motion", "TarnDeintMotionTab", 1, 1, 0, 4, 0, 0, false},
    {true, "settings\\artifactRemoval", "artifact removal", "TarnArtifactTab", 1, 1, 0, 8, 0, 0, true},
    {true, "settings\\scalePost", "upscaling & sharpening", "TarnUpscaleTab", 1, 1, 0, 6, 0, 0, false},
    {true, "settings\\sourceOverrides", "incoming video overrides", "TarnSrcOverTab", 1, 1, 7, 0, 0, 0, false},
    {true, "settings\\sourceColor", "image adjustments", "TarnSrcColorTab", 1, 1, 0, 6, 0, 0, false},
    {true, "config", "configuration", "TarnConfigTab", 0, 0, 0, 0, 0, 0, false},
    {true, "config\\displayConfig", "display configuration", "TarnDisplayConfigTab", 1, 1, 3, 4, 0, 0, false},
    {true, "config\\calibration", "display calibration", "TarnCalibrationTab", 1, 1, 8, 5, 1, 0, true},
    {true, "config\\screenConfig", "screen configuration", "TarnScreenTab", 1, 1, 1, 13, 6, 3, true},
    {true, "config\\blackBarConfig", "black bars configuration", "TarnBlackBarTab", 1, 1, 1, 9, 7, 0, false},
    {true, "config\\customZoomConfig", "custom zoom configuration", "TarnCustomZoomTab", 1, 1, 0, 98, 14, 0, false},
    {true, "config\\hdmiConfig", "edid & hdmi configuration", "TarnHdmiTab", 1, 1, 2, 7, 4, 8, false},
    {true, "config\\remoteConfig", "remote control configuration", "TarnRemoteTab", 1, 1, 0, 12, 0, 0, false},
    {true, "config\\menuConfig", "menu configuration", "TarnMenuTab", 1, 1, 0, 4, 1, 0, false},
    {true, "config\\settingsConfig", "settings management", "TarnSettingsTab", 1, 1, 0, 0, 2, 0, false},
    {true, "config\\powerConfig", "power & cooling configuration", "TarnPowerTab", 1, 1, 0, 14, 0, 0, false},
    {true, "config\\firmwareConfig", "firmware update configuration", "TarnFirmwareTab", 1, 1, 0, 2, 0, 1, false},
};

// Pins which values a folder has and in what order, where FolderRow pins only how many there are
// of each kind. A renamed or moved value leaves the counts unchanged and shows up only here.
struct ValueIds {
  // Needed beside the path and the id, because the editions share ids: arChange and shiftImage
  // stand under "processing\\zoomControl" in one edition, and under "config\\blackBarConfig" and
  // "config\\screenConfig" in the other.
  bool appliance;
  // Written as in FolderRow, but it may also name a folder under "profiles", which has no
  // FolderRow. The path is needed even within one edition: activeProfileId occurs under both
  // "profiles\\sourceProfiles" and "profiles\\displayProfiles".
  const char* path;
  // One text with exactly one space between ids and none at the ends. Kinds are mixed in catalogue
  // order rather than grouped: in "processing\\deinterlacing" the string contentType is fourth,
  // between booleans. An id may start with a digit, as 3d and 10bitChroma do, so it isn't
  // necessarily a valid C++ identifier.
  const char* ids;  // space-separated, in order
};

// Long lists are split into adjacent literals that the compiler joins without adding anything, so
// each piece but the last must end with a space. Without the one after contentType, the list would
// contain the single id contentTypescanPartialFrame and be one entry short. Folders whose four
// counts are zero have no row, and the 112 values of "config\\customZoomConfig" (98 integers and
// 14 booleans) are pinned by count in kFolderRows rather than by id. The last three rows cover the
// profile folders that hold values.
inline constexpr ValueIds kValueIds[] = {
    {false, "processing",
     "sourceFullRange sourceLevels"},
    {false, "processing\\deinterlacing",
     "autoActivateDeinterlacing ifInDoubtDeinterlace dontDeinterlace48i contentType "
     "scanPartialFrame deinterlaceThread"},
    {false, "processing\\artifactRemoval",
     "debandActive debandLevel debandFadeLevel deringActive deringFull "
     "deblockLumaActive deblockChromaActive deblockStrength deblockQuality "
     "deblockWhenFree denoiseLumaActive denoiseChromaActive denoiseStrength"},
    {false, "processing\\enhancements",
     "lumaSharpen lumaSharpenStrength adaptiveSharpen adaptiveSharpenStrength "
     "adaptiveSharpenLinear sharpenEdges sharpenEdgesStrength crispenEdges "
     "crispenEdgesLL crispenEdgesStrength thinEdges thinEdgesStrength enhanceDetail "
     "enhanceDetailStrength sharpenAB sharpenABStrength sharpenAR"},
    {false, "processing\\zoomControl",
     "noSmallScaling noSmallScalingValue moveSubs moveSubsUp detectBars arChange "
     "arChangeValue quickArChange quickArChangeZoom quickArChangeDelayValue "
     "quickArChangeZoomValue reportBars reportBarsValue shiftImage shiftImageUp "
     "dontCropSubs dontCropSubsValue cleanImageBorders cleanImageBordersValue "
     "cleanBarsBorders cleanBarsBordersValue reduceBigBars reduceBigBarsValue "
     "cropSmallBars cropBars"},
    {false, "scalingParent\\chromaUp",
     "chromaUp chromaUpLastCubic chromaUpLastLanczos chromaUpLastSpline "
     "chromaUpLastSuperXbr chromaUpLastNnedi chromaUpLastVKR chromaUpLastBilateral "
     "chromaUpLastRecon chromaAntiRinging superChromaRes superChromaResStrength"},
    {false, "scalingParent\\lumaDown",
     "lumaDown lumaDownLastCubic lumaDownLastLanczos lumaDownLastSpline "
     "lumaDownLastSSIM lumaDownLinear lumaDownAntiRinging lumaDownAntiRingingSoft "
     "ssimAB ssimABStrength"},
    {false, "scalingParent\\lumaUp",
     "lumaUp lumaUpLastCubic lumaUpLastLanczos lumaUpLastSpline "
     "lumaUpNnediLumaDoubleQuality lumaUpNnediLumaQuadQuality "
     "lumaUpNnediChromaQuality lumaUpNnediDoubleActivate lumaUpNnediQuadActivate "
     "lumaUpNnediUpscaleAlgo lumaUpNnediDownscaleAlgo lumaUpVkrLumaDoubleQuality "
     "lumaUpVkrLumaQuadQuality lumaUpVkrChromaQuality lumaUpVkrDoubleActivate "
     "lumaUpVkrQuadActivate lumaUpVkrUpscaleAlgo lumaUpVkrDownscaleAlgo "
     "lumaUpSuperXbrDoubleAlgo lumaUpSuperXbrQuadAlgo lumaUpSuperXbrDoubleActivate "
     "lumaUpSuperXbrQuadActivate lumaUpSuperXbrUpscaleAlgo "
     "lumaUpSuperXbrDownscaleAlgo lumaUpSigmoidal lumaUpAntiRinging"},
    {false, "scalingParent\\upRefine",
     "upRefSharpenEdges upRefSharpenEdgesStrength upRefCrispenEdges "
     "upRefCrispenEdgesLL upRefCrispenEdgesStrength upRefThinEdges "
     "upRefThinEdgesStrength upRefEnhanceDetail upRefEnhanceDetailStrength "
     "upRefSoftenEdges upRefSoftenEdgesStrength upRefAddGrain upRefAddGrainStrength "
     "refineOnce upRefLumaSharpen upRefLumaSharpenStrength upRefAdaptiveSharpen "
     "upRefAdaptiveSharpenStrength upRefAdaptiveSharpenLinear upRefSharpenAB "
     "upRefSharpenABStrength upRefSharpenAR superRes superResStrength superResLinear "
     "superResAB superResABStrength superResAR"},
    {false, "rendering\\basicRendering",
     "managedUpload uploadInRenderThread delayPlaybackStart2 delaySeek enableOverlay "
     "enableExclusive disableAero disableAeroCfg separateDevice useD3d11 d3d11noDelay "
     "dxvaDevice splitNv12ViaOpenCL autoQueueSize cpuQueueSize gpuQueueSize"},
    {false, "rendering\\windowedTweaks",
     "backbufferCount flushAfterRenderSteps flushAfterLastStep flushAfterBackbuffer "
     "flushAfterPresent oldWindowedPath preRenderFramesWindowed"},
    {false, "rendering\\exclusiveSettings",
     "enableSeekbar exclusiveDelay oldExclusivePath presentThread avoidGlitches "
     "overshootMaxLatency preRenderFrames backbufferCountExcl "
     "flushAfterRenderStepsExcl flushAfterLastStepExcl flushAfterBackbufferExcl "
     "flushAfterPresentExcl"},
    {false, "rendering\\3dSettings",
     "3d play2dAction play2dEnable play3dAction play3dEnable restore3d"},
    {false, "rendering\\smoothMotion",
     "smoothMotionEnabled smoothMotionMode"},
    {false, "rendering\\dithering",
     "ditheringAlgo dontDither coloredDither dynamicDither"},
    {false, "rendering\\screenshots",
     "customScreenshotZoom screenshotZoom dontScreenshotSubtitles dontScreenshotOsd "
     "dontScreenshotArtifactRemoval dontScreenshotEnhancements "
     "dontScreenshotUpRefinements dontScreenshotShaders dontScreenshotCalibration "
     "screenshotHqScaling screenshotLumaUpAlgo"},
    {false, "rendering\\tradeQuality",
     "gammaBlending gammaDithering halfDxvaDeintFramerate 10bitChroma 10bitLuma "
     "customShadersTv fastSubtitles noDeintCopyback noDecodeCopyback noGradientAngles "
     "3dlutLowerBitdepth 3dlutBitdepth downscalePath dumbToneMapping fastRepair "
     "staticHdr dontRerenderFades dxvaChromaWhenDecode dxvaChromaWhenDeint mayLoseBtb "
     "dxvaTrustMatrix"},
    {false, "config\\folders",
     "measurementFolder ignoreMeasureFiles"},
    {false, "config\\keys",
     "keysOnlyIfFocused keyFreezeReport keySettings keyDebugOsd keyResetStats "
     "keySeekbarToggle keySeekbarShow keyOutputLevels keySourceLevels "
     "keySourceBlackInc keySourceBlackDec keySourceWhiteInc keySourceWhiteDec "
     "keySourceBrightnessInc keySourceBrightnessDec keySourceContrastInc "
     "keySourceContrastDec keySourceSaturationInc keySourceSaturationDec "
     "keySourceHueInc keySourceHueDec keySourceColorControlReset keyMatrix "
     "keyPrimaries keyPrimariesEbu keyPrimaries709 keyPrimariesSmpteC "
     "keyPrimaries2020 keyPrimariesDci keyDeint keyDeintFieldOrder "
     "keyDeintContentType keyDeintContentTypeFilm keyDeintContentTypeVideo "
     "keyDeintContentTypeAuto keyDeband keyDebandOnOff keyDebandCustom keyDering "
     "keyDeblock keyDeblockStrengthInc keyDeblockStrengthDec keyDenoise "
     "keyDenoiseStrengthInc keyDenoiseStrengthDec keyDesiredGammaCurve "
     "keyDesiredGammaValueInc keyDesiredGammaValueDec keyFseEnable keyFseDisable "
     "keyFseDisable10 keyEnableSmoothMotion keyDisableSmoothMotion keyChromaAlgo "
     "keyChromaAlgoNearest keyChromaAlgoBilinear keyChromaAlgoCubic "
     "keyChromaAlgoLanczos keyChromaAlgoSpline keyChromaAlgoJinc keyChromaAlgoVKR "
     "keyChromaAlgoParamInc keyChromaAlgoParamDec keyChromaAntiRing keyImageUpAlgo "
     "keyImageUpAlgoNearest keyImageUpAlgoBilinear keyImageUpAlgoDxva "
     "keyImageUpAlgoCubic keyImageUpAlgoLanczos keyImageUpAlgoSpline "
     "keyImageUpAlgoJinc keyImageUpAlgoParamInc keyImageUpAlgoParamDec "
     "keyImageUpAntiRing keyImageUpSigmoidal keyImageDownAlgo keyImageDownAlgoNearest "
     "keyImageDownAlgoBilinear keyImageDownAlgoDxva keyImageDownAlgoCubic "
     "keyImageDownAlgoLanczos keyImageDownAlgoSpline keyImageDownAlgoParamInc "
     "keyImageDownAlgoParamDec keyImageDownAntiRing keyImageDownLinear "
     "keyDisplayModeChanger keyDisplayBitdepth keyDithering keyRotateRight "
     "keyRotateLeft key3dlut key3dlutSplitScreen keyRawScreenshot"},
    {true, "settings\\hdrSettings",
     "hdrMode hdrHighlightRecovery hdrShadowRecovery hdrContrastRecovery hdrHueShift "
     "dynamicTuning brightnessSpeed hdrTmCurve"},
    {true, "settings\\deintMotion",
     "deint decimate outputFps motion"},
    {true, "settings\\artifactRemoval",
     "deband dering softenEdgesStrength softenEdgesOrder decompLuma decompChroma "
     "denoise cropEdges"},
    {true, "settings\\scalePost",
     "upscale edgeEnhance edgeCrisp detailEnhance addGrain ditherBlindTest"},
    {true, "settings\\sourceOverrides",
     "sourceLevels sourcePrimaries sourceEncodedAR sourceAR sourceTransfer source3D "
     "chromaDetect"},
    {true, "settings\\sourceColor",
     "sourceBlackLevel sourceWhiteLevel sourceBrightness sourceContrast "
     "sourceSaturation sourceHue"},
    {true, "config\\displayConfig",
     "outputResolution displayBitdepth colorSpace levels hdrNits displayBlackLevel "
     "displayWhiteLevel"},
    {true, "config\\calibration",
     "displayPrimaries hdrOutputHdr displayGammaValue hdrFlag calibrate "
     "external3dlutFile709 external3dlutFileNtsc external3dlutFilePal "
     "external3dlutFile2020 external3dlutFileDci displayBrightness displayContrast "
     "displaySaturation displayHue"},
    {true, "config\\screenConfig",
     "mask maskWidth maskHeight maskLeft maskTop maskRight maskBottom geometry "
     "geometryWidth geometryHeight geometryCrc geometryNumAnchors geometryPositions "
     "geometryAdjustments convergenceCorrect convergenceRedX convergenceRedY "
     "convergenceBlueX convergenceBlueY anamorphLens anamorphStretch shiftImage "
     "shiftImageUp"},
    {true, "config\\blackBarConfig",
     "arChange arChangeValue quickArChange quickArChangeZoom quickArChangeDelayValue "
     "quickArChangeZoomValue dontCropSubs dontCropSubsValue reduceBigBars "
     "reduceBigBarsValue cropSmallBars subtitleHandling subtitleDelayTop "
     "subtitleDelayBottom blackBarSpeed blackBarMode detectKscapeMenu"},
    {true, "config\\hdmiConfig",
     "edidSlot1 edidSlot2 edidSlot3 edidSlot4 edidSlot5 edidSlot6 edidSlot7 edidSlot8 "
     "lipsyncCorrection inputLogging tmdsDataLevel tmdsClockLevel hdmiInputEq "
     "hdmi1stChipEq hdmiResetRX hdmiResetHDCP hdmiInputEdid hdmiOutputEdid hdmiNvFix "
     "pretty444 pretty444new"},
    {true, "config\\remoteConfig",
     "remotePowerPress remotePowerHold remoteInputPress remoteInputHold "
     "remoteRedPress remoteRedHold remoteGreenPress remoteGreenHold remoteBluePress "
     "remoteBlueHold remoteYellowPress remoteYellowHold"},
    {true, "config\\menuConfig",
     "osdSize distortionEffect backgrTransparency moveOsd contextHelp"},
    {true, "config\\settingsConfig",
     "lockConfig lockSettings"},
    {true, "config\\powerConfig",
     "autoPowerOff powerConsumePref fanCurve gpuFanCurve caseFanCurve cpuFanCurve "
     "gpuFan50 gpuFan61 gpuFan72 gpuFan83 caseFan50 caseFan61 caseFan72 caseFan83"},
    {true, "config\\firmwareConfig",
     "updateType updatePopup hideUpdatePopup"},
    {true, "profiles\\xtraProfiles\\temporary",
     "tmpHoldAR tmpHdrHighlightOff tmpHdrShadowOff tmpHdrContrastOff"},
    {true, "profiles\\sourceProfiles",
     "activeProfileId"},
    {true, "profiles\\displayProfiles",
     "activeProfileId"},
};

// Fully listed values. Booleans: value and default "+" or "-", neutral a number.
struct TellingValue {
  // The rows under "profiles" are marked true as well, although ProfileFolderRow has no such
  // field. Set it accordingly when adding a value of a profile folder.
  bool appliance;
  // Must match the path in ValueIds letter by letter, since the text is the only link between the
  // tables. Profile folders are written with their leading "profiles", as in
  // "profiles\\xtraProfiles\\temporary".
  const char* folder;  // path below the root
  // One of "string", "integer", "boolean" or "binary", and it decides how the text fields below
  // are to be read. The look of a value doesn't show its kind: chromaUpLastLanczos has the value
  // "3" but is a string with the choices 3, 4 and 8, whereas superChromaResStrength with the same
  // "3" is an integer.
  const char* kind;
  // Unique only within its folder: activeProfileId is listed twice, once for the source profiles
  // and once for the display profiles, with otherwise equal fields.
  const char* id;
  // Display text, compared with the catalogue as it stands, so punctuation, capitals and spacing
  // count. It may contain commas and an ampersand, which is harmless as the field is never part of
  // a joined list.
  const char* name;
  // Kept as text for every kind, so that one row type serves all four: an integer is written in
  // decimal, a boolean as "+" or "-", and the binary value as an empty text. In the rows below it
  // equals defaultValue, but the two are separate fields and both have to be edited when a default
  // changes.
  const char* value;
  // For a string, the choices joined by "|" in order; a space can't separate them because a choice
  // such as "Nearest Neighbor" contains one. For an integer, the lowest and highest value around
  // two dots, so "1..14" runs from 1 to 14. Reordering the choices changes the text just as adding
  // one does.
  const char* range;  // strings and integers only
  // Empty for strings and for the binary value. Integers have "-1", which lies below their range,
  // as with "0..2" for debandLevel, except for the two activeProfileId rows, where it is "1" and
  // lies inside "0..1000000". For booleans it repeats the default as a digit: "1" beside "+" and
  // "0" beside "-". A boolean whose default flips therefore needs three fields changed here.
  const char* neutral;
  // Uses the same notation as value, so a boolean is "+" or "-" here and not the digit found in
  // neutral. For the binary value it is empty.
  const char* defaultValue;
};

// A folder that appears here is listed completely and in the order of its ValueIds row: the 13
// rows of "processing\\artifactRemoval" are its 13 ids, and their kinds (1 string, 4 integers, 8
// booleans) are the counts in kFolderRows. Keep both properties when a value is added to such a
// folder. Folders that don't appear are covered by their ids and counts alone. The fields are
// filled by position and nearly all are texts, so a left-out one shifts the rest without a compile
// error; write "" for a field that doesn't apply.
inline constexpr TellingValue kTellingValues[] = {
    {false, "processing", "string", "sourceFullRange", "source full range",
     "auto", "auto|yes|no", "", "auto"},
    {false, "processing", "string", "sourceLevels", "source levels",
     "auto", "auto|PC|TV|TV2|TV3", "", "auto"},
    {false, "processing\\deinterlacing", "boolean", "autoActivateDeinterlacing", "automatically activate deinterlacing when needed",
     "+", "", "1", "+"},
    {false, "processing\\deinterlacing", "boolean", "ifInDoubtDeinterlace", "if in doubt, activate deinterlacing",
     "-", "", "0", "-"},
    {false, "processing\\deinterlacing", "boolean", "dontDeinterlace48i", "disable deinterlacing for frame rates of 23.970 and 24.000 fps",
     "+", "", "1", "+"},
    {false, "processing\\deinterlacing", "string", "contentType", "source type",
     "auto", "auto|film|video", "", "auto"},
    {false, "processing\\deinterlacing", "boolean", "scanPartialFrame", "only look at pixels in the frame center",
     "+", "", "1", "+"},
    {false, "processing\\deinterlacing", "boolean", "deinterlaceThread", "perform deinterlacing in separate thread",
     "+", "", "1", "+"},
    {false, "processing\\artifactRemoval", "boolean", "debandActive", "reduce banding artifacts",
     "-", "", "0", "-"},
    {false, "processing\\artifactRemoval", "integer", "debandLevel", "default debanding strength",
     "0", "0..2", "-1", "0"},
    {false, "processing\\artifactRemoval", "integer", "debandFadeLevel", "strength during fade in/out",
     "2", "0..2", "-1", "2"},
    {false, "processing\\artifactRemoval", "boolean", "deringActive", "reduce ringing artifacts",
     "-", "", "0", "-"},
    {false, "processing\\artifactRemoval", "boolean", "deringFull", "reduce dark halos around bright edges, too",
     "-", "", "0", "-"},
    {false, "processing\\artifactRemoval", "boolean", "deblockLumaActive", "reduce luma compression artifacts",
     "-", "", "0", "-"},
    {false, "processing\\artifactRemoval", "boolean", "deblockChromaActive", "reduce chroma compression artifacts",
     "-", "", "0", "-"},
    {false, "processing\\artifactRemoval", "integer", "deblockStrength", "compression artifact reduction strength",
     "1", "1..14", "-1", "1"},
    {false, "processing\\artifactRemoval", "string", "deblockQuality", "compression artifact reduction quality",
     "med", "low|med|high|veryHigh", "", "med"},
    {false, "processing\\artifactRemoval", "boolean", "deblockWhenFree", "activate compression artifact reduction only if it comes for free (as part of VKR Sharp)",
     "-", "", "0", "-"},
    {false, "processing\\artifactRemoval", "boolean", "denoiseLumaActive", "reduce luma random noise",
     "-", "", "0", "-"},
    {false, "processing\\artifactRemoval", "boolean", "denoiseChromaActive", "reduce chroma random noise",
     "-", "", "0", "-"},
    {false, "processing\\artifactRemoval", "integer", "denoiseStrength", "random noise reduction strength",
     "1", "1..10", "-1", "1"},
    {false, "scalingParent\\chromaUp", "string", "chromaUp", "chroma upsampling",
     "Bicubic60", "Nearest Neighbor|Bilinear|Mitchell-Netravali|Catmull-Rom|Bicubic50|Bicubic60|Bicubic75|Bicubic100|Bicubic125|Bicubic150|SoftCubic50|SoftCubic60|SoftCubic70|SoftCubic80|SoftCubic100|Lanczos3|Lanczos4|Spline36|Spline64|Jinc3|Nnedi16|Nnedi32|Nnedi64|Nnedi128|Nnedi256|Nedi|SuperXbr25|SuperXbr50|SuperXbr75|SuperXbr100|SuperXbr125|SuperXbr150|BilateralOld|BilateralSoft|BilateralSharp|ReconSoft|ReconSharp|ReconPlacebo|ReconSharpDenoise|ReconPlaceboDenoise|VKRAntiAliasLow|VKRAntiAliasMed|VKRAntiAliasHigh|VKRAntiAliasVeryHigh|VKRSoftLow|VKRSoftMed|VKRSoftHigh|VKRSoftVeryHigh|VKRStandardLow|VKRStandardMed|VKRStandardHigh|VKRStandardVeryHigh|VKRSharpLow|VKRSharpMed|VKRSharpHigh|VKRSharpVeryHigh", "", "Bicubic60"},
    {false, "scalingParent\\chromaUp", "string", "chromaUpLastCubic", "last used Cubic params for chroma upsampling",
     "Bicubic60", "Mitchell-Netravali|Catmull-Rom|Bicubic50|Bicubic60|Bicubic75|Bicubic100|Bicubic125|Bicubic150|SoftCubic50|SoftCubic60|SoftCubic70|SoftCubic80|SoftCubic100", "", "Bicubic60"},
    {false, "scalingParent\\chromaUp", "string", "chromaUpLastLanczos", "last used Lanczos params for chroma upsampling",
     "3", "3|4|8", "", "3"},
    {false, "scalingParent\\chromaUp", "string", "chromaUpLastSpline", "last used Spline params for chroma upsampling",
     "36", "36|64", "", "36"},
    {false, "scalingParent\\chromaUp", "string", "chromaUpLastSuperXbr", "last used super-xbr params for chroma upsampling",
     "100", "25|50|75|100|125|150", "", "100"},
    {false, "scalingParent\\chromaUp", "string", "chromaUpLastNnedi", "last used NNEDI3 params for chroma upsampling",
     "16", "16|32|64|128|256", "", "16"},
    {false, "scalingParent\\chromaUp", "string", "chromaUpLastVKR", "last used VKR params for chroma upsampling",
     "low", "med|high|veryHigh", "", "low"},
    {false, "scalingParent\\chromaUp", "string", "chromaUpLastBilateral", "last used bilateral params for chroma upsampling",
     "soft", "old|soft|sharp", "", "soft"},
    {false, "scalingParent\\chromaUp", "string", "chromaUpLastRecon", "last used reconstruct params for chroma upsampling",
     "soft", "soft|sharp|placebo|sharpDenoise|placeboDenoise", "", "soft"},
    {false, "scalingParent\\chromaUp", "boolean", "chromaAntiRinging", "activate anti-ringing filter for chroma upsampling",
     "-", "", "0", "-"},
    {false, "scalingParent\\chromaUp", "boolean", "superChromaRes", "activate SuperRes processing",
     "-", "", "0", "-"},
    {false, "scalingParent\\chromaUp", "integer", "superChromaResStrength", "SuperChromaRes strength",
     "3", "1..4", "-1", "3"},
    {true, "settings\\hdrSettings", "string", "hdrMode", "HDR mode",
     "toneMapMath", "passthrough|toneMapMath|toneMap3dlut|auto", "", "toneMapMath"},
    {true, "settings\\hdrSettings", "integer", "hdrHighlightRecovery", "highlight recovery strength",
     "3", "0..5", "-1", "3"},
    {true, "settings\\hdrSettings", "integer", "hdrShadowRecovery", "shadow recovery strength",
     "1", "0..6", "-1", "1"},
    {true, "settings\\hdrSettings", "integer", "hdrContrastRecovery", "contrast recovery curve",
     "6", "0..14", "-1", "6"},
    {true, "settings\\hdrSettings", "integer", "hdrHueShift", "color tweaks for fire & explosions",
     "1", "0..2", "-1", "1"},
    {true, "settings\\hdrSettings", "integer", "dynamicTuning", "dynamic tuning",
     "50", "0..500", "-1", "50"},
    {true, "settings\\hdrSettings", "integer", "brightnessSpeed", "brightness adjustment speed",
     "100", "0..10000", "-1", "100"},
    {true, "settings\\hdrSettings", "integer", "hdrTmCurve", "tone mapping curve",
     "1", "0..10000000", "-1", "1"},
    {true, "profiles\\xtraProfiles\\temporary", "binary", "tmpHoldAR", "temp hold AR",
     "", "", "", ""},
    {true, "profiles\\xtraProfiles\\temporary", "boolean", "tmpHdrHighlightOff", "temp highlight recovery off",
     "-", "", "0", "-"},
    {true, "profiles\\xtraProfiles\\temporary", "boolean", "tmpHdrShadowOff", "temp shadow recovery off",
     "-", "", "0", "-"},
    {true, "profiles\\xtraProfiles\\temporary", "boolean", "tmpHdrContrastOff", "temp contrast recovery off",
     "-", "", "0", "-"},
    {true, "profiles\\sourceProfiles", "integer", "activeProfileId", "active profile id",
     "1", "0..1000000", "1", "1"},
    {true, "profiles\\displayProfiles", "integer", "activeProfileId", "active profile id",
     "1", "0..1000000", "1", "1"},
};

// The profiles text: every folder below "profiles" with its display name and its child
// folders in order ("id=display name" joined by "|"); the temporary profile lists its
// page folders as "id=tab".
struct ProfileFolderRow {
  // Starts with "profiles" itself, so the first row is the root of this subtree. There is no
  // edition field, so the path alone identifies a row.
  const char* path;
  // The same text that the parent's children list gives after the equals sign:
  // "resProfiles=Incoming Resolution" under "profiles" belongs to the row named "Incoming
  // Resolution". Renaming such a folder means changing both places.
  const char* name;
  // Split at "|" first and then at "=", so neither character may occur in an id or a display name;
  // dots, colons, slashes and brackets may, as in "arProfiles_2.76=2.76:1 (or Wider)". The text is
  // empty for the source and display profiles, which list no children.
  const char* children;
  // Counts the folder's own values of all kinds together, without those of its children:
  // "profiles\\xtraProfiles" has 0 although its child "temporary" has 4. The ids behind a count
  // above zero are in kValueIds, and the kinds are in kTellingValues.
  int values;
};

// Order matters within the children lists: resolutions and frame rates go from the lowest limit
// up, aspect ratios from the widest down, and the entry ending in "_else" closes each list that
// has one; the flags have none. The temporary profile names the 17 page folders of the appliance
// edition in the order of kFolderRows, but by their last path segment only, so
// "settings\\hdrSettings" becomes hdrSettings, and whether or not they are profileable. A new
// appliance page thus needs an entry here too. Long lists are joined from adjacent literals, so
// each piece that is continued must end with "|".
inline constexpr ProfileFolderRow kProfileFolders[] = {
    {"profiles", "profiles",
     "xtraProfiles=Special Profiles|resProfiles=Incoming Resolution|"
     "fpsProfiles=Incoming Frame Rate|arProfiles=Incoming Aspect Ratio|"
     "gamutProfiles=Incoming Colorimetry|flagProfiles=Incoming Flags|"
     "sourceProfiles=Source Devices|displayProfiles=Displays", 0},
    {"profiles\\xtraProfiles", "Special Profiles",
     "temporary=Temporary Profile", 0},
    {"profiles\\xtraProfiles\\temporary", "Temporary Profile",
     "hdrSettings=TarnHdrTab|deintMotion=TarnDeintMotionTab|"
     "artifactRemoval=TarnArtifactTab|scalePost=TarnUpscaleTab|"
     "sourceOverrides=TarnSrcOverTab|sourceColor=TarnSrcColorTab|"
     "displayConfig=TarnDisplayConfigTab|calibration=TarnCalibrationTab|"
     "screenConfig=TarnScreenTab|blackBarConfig=TarnBlackBarTab|"
     "customZoomConfig=TarnCoustomZoomTab|hdmiConfig=TarnHdmiTab|"
     "remoteConfig=TarnRemoteTab|menuConfig=TarnMenuTab|"
     "settingsConfig=TarnSettingsTab|powerConfig=TarnPowerTab|"
     "firmwareConfig=TarnFirmwareTab", 4},
    {"profiles\\resProfiles", "Incoming Resolution",
     "resProfiles_SD=SD (or Lower)|resProfiles_720=720p (or Lower)|"
     "resProfiles_1080=1080p (or Lower)|resProfiles_4K=4K (or Lower)|"
     "resProfiles_8K=8K (or Lower)|resProfiles_else=Other", 0},
    {"profiles\\fpsProfiles", "Incoming Frame Rate",
     "fpsProfiles_24p=24p (or Lower)|fpsProfiles_25p=25p (or Lower)|"
     "fpsProfiles_30p=30p (or Lower)|fpsProfiles_48p=48p (or Lower)|"
     "fpsProfiles_50p=50p (or Lower)|fpsProfiles_60p=60p (or Lower)|"
     "fpsProfiles_72p=72p (or Lower)|fpsProfiles_100p=100p (or Lower)|"
     "fpsProfiles_120p=120p (or Lower)|fpsProfiles_else=Other", 0},
    {"profiles\\arProfiles", "Incoming Aspect Ratio",
     "arProfiles_2.76=2.76:1 (or Wider)|arProfiles_2.55=2.55:1 (or Wider)|"
     "arProfiles_2.39=2.39:1 (or Wider)|arProfiles_2.35=2.35:1 (or Wider)|"
     "arProfiles_2.20=2.20:1 (or Wider)|arProfiles_2.00=2.00:1 (or Wider)|"
     "arProfiles_1.85=1.85:1 (or Wider)|arProfiles_1.77=16:9 (or Wider)|"
     "arProfiles_1.33=4:3 (or Wider)|arProfiles_else=Other", 0},
    {"profiles\\gamutProfiles", "Incoming Colorimetry",
     "gamutProfiles_2020=BT.2020 (or Wider)|gamutProfiles_Dci=DCI-P3 (or Wider)|"
     "gamutProfiles_709=BT.709 (or Wider)|gamutProfiles_Pal=EBU/PAL (or Wider)|"
     "gamutProfiles_601=SMPTE C (or Wider)|gamutProfiles_else=Other", 0},
    {"profiles\\flagProfiles", "Incoming Flags",
     "flagProfiles_Sdr=SDR (Gamma)|flagProfiles_Hdr=HDR (Gamma)|"
     "flagProfiles_Pq=HDR (PQ)|flagProfiles_Hlg=HDR (HLG)|flagProfiles_2d=2D|"
     "flagProfiles_3d=3D|flagProfiles_8bit=8 bit|flagProfiles_10bit=10/12 bit|"
     "flagProfiles_Interlaced=Interlaced", 0},
    {"profiles\\sourceProfiles", "Source Devices",
     "", 1},
    {"profiles\\displayProfiles", "Displays",
     "", 1},
};

}  // namespace orl::catalogue_expect
