TEXT = {
    'UI_Ad_Label': '广告',
    'UI_Ad_Slogan': '每周都有新关卡，带上你的小队！',
    'UI_Ad_Reward_In': '{0:d} 秒后获得奖励',
    'UI_Ad_Ends_In': '{0:d} 秒后结束',
    'UI_Ad_Rewarded': '已获得奖励！',
    'UI_Ad_Close': '关闭',
    'UI_Ad_Loading': '加载中…',
    'UI_Consent_Title': '你的隐私',
    'UI_Consent_Des': '免费奖励来自广告。请回答以下两个问题。',
    'UI_Consent_Policy': '我同意隐私政策及其更新。',
    'UI_Consent_Notice': '我同意广告须知。',
    'UI_Consent_OK': '确认',
}
