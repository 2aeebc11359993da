-- Renders noise through a VST3 or LV2 plug-in in an Ardour session, for ardour7-lua:
--   ardour7-lua RenderThroughPlugin.lua SESSION_FOLDER PLUGIN INPUT_FRAMES OUTPUT_FRAMES
--               [tempo=BPM[,BPM@SECONDS]...] [preset=NAME] [INDEX=VALUE]...
-- PLUGIN is a VST3 class id (32 hex digits) or an LV2 URI (urn:...); tempo=... sets the
-- session's tempo map as ondrel-render's --tempo takes it; preset=NAME loads the plug-in's preset
-- of that name as Ardour's preset menu does; each INDEX=VALUE then sets a parameter to a value in
-- Ardour's units (a step number for stepped parameters, the port value for LV2). Prints
-- "input PATH" for the mono input and one "output PATH" per output channel, all 32-bit float
-- WAV files at 48 kHz.
local folder, classId = arg[1], arg[2]
local inputFrames, outputFrames = tonumber(arg[3]), tonumber(arg[4])
assert(folder and classId and inputFrames and outputFrames, "usage: SESSION_FOLDER PLUGIN INPUT_FRAMES OUTPUT_FRAMES [preset=NAME] [INDEX=VALUE]...")

assert(create_session(folder, "render", 48000), "cannot create a session in " .. folder)
local firstSetting = 5
local tempi = arg[5] and string.match(arg[5], "^tempo=(.+)$")
if tempi then
	-- BPM, then BPM@SECONDS for each change, as ondrel-render's --tempo takes them.
	local map = Temporal.TempoMap.write_copy()
	for item in string.gmatch(tempi, "[^,]+") do
		local bpm, seconds = string.match(item, "^([^@]+)@?(.*)$")
		local at = seconds == "" and 0 or math.floor(tonumber(seconds) * Session:nominal_sample_rate() + 0.5)
		map:set_tempo(Temporal.Tempo(tonumber(bpm), tonumber(bpm), 4), Temporal.timepos_t(at))
	end
	Temporal.TempoMap.update(map)
	firstSetting = 6
end
local track = Session:new_audio_track(1, 2, nil, 1, "Render", ARDOUR.PresentationInfo.max_order,
                                      ARDOUR.TrackMode.Normal, true, false):front()
assert(track, "cannot add a track")
-- A mono track keeps a plug-in's second output only without strict I/O.
track:set_strict_io(false)

-- The input: Ardour's own noise generator, bounced into a region of the track.
local noise = ARDOUR.LuaAPI.new_luaproc(Session, "ACE Noise")
assert(not noise:isnil(), "no noise generator")
track:add_processor_by_index(noise, 0, nil, true)
local input = track:bounce_range(0, inputFrames, ARDOUR.InterThreadInfo(), noise, true, "input", false)
assert(not input:isnil(), "the input could not be bounced")
track:remove_processor(noise, nil, true)
-- Without fades the region plays the file's samples unchanged.
input:to_audioregion():set_fade_in_active(false)
input:to_audioregion():set_fade_out_active(false)
track:playlist():add_region(input, Temporal.timepos_t(0), 1, false, 0, 0, false)

-- An active track runs its plug-ins on silence in every engine cycle, which would move their
-- state on by however long this script takes; an inactive one leaves them fresh until the
-- bounce runs them.
track:set_active(false, nil)
local kind = string.match(classId, "^urn:") and ARDOUR.PluginType.LV2 or ARDOUR.PluginType.VST3
local plugin = ARDOUR.LuaAPI.new_plugin(Session, classId, kind, "")
assert(not plugin:isnil(), "no plug-in " .. classId)
track:add_processor_by_index(plugin, 0, nil, true)
for i = firstSetting, #arg do
	local name = string.match(arg[i], "^preset=(.+)$")
	if name then
		local instance = plugin:to_insert():plugin(0)
		local preset = instance:preset_by_label(name)
		assert(preset, "no preset " .. name)
		assert(instance:load_preset(preset), "cannot load the preset " .. name)
		print("preset " .. preset.label)
		goto next
	end
	local index, value = string.match(arg[i], "^(%d+)=(.+)$")
	assert(index and tonumber(value), "not INDEX=VALUE: " .. arg[i])
	assert(ARDOUR.LuaAPI.set_processor_param(plugin, tonumber(index), tonumber(value)),
	       "cannot set " .. arg[i])
	::next::
end

-- The plug-in is the last processor bounced: through to the track's outputs, the start of an
-- inactive track's bounce comes out faded in.
local output = track:bounce_range(0, outputFrames, ARDOUR.InterThreadInfo(), plugin, true, "output", false)
assert(not output:isnil(), "the output could not be bounced")
print("input " .. input:source(0):to_filesource():path())
for c = 0, plugin:output_streams():n_audio() - 1 do
	print("output " .. output:source(c):to_filesource():path())
end
close_session()
